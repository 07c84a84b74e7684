// The renderer from several threads at once: the thread sanitizer's leg runs this with the
// module nodes, the host's graph and Embree shading tiles on four threads.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "host/core/host.h"
#include "host/io/data_file.h"
#include "host/render/render_session.h"
#include "tests/support/paths.h"

namespace {

using namespace quarn;

// The demo's frame is the same whichever threads shade which tiles.
TEST(DemoTest, FramesDoNotDependOnTheNumberOfThreads) {
    std::vector<host::FrameImage> frames;
    for (int threads : {1, 4}) {
        host::Host host;
        const host::LoadedModule& module = host.load(test::flavourModules().front());
        const host::io::Bytes scene = host::io::readFile(QUARN_EXAMPLES_DIR "/demo.qscn");
        host::RenderSession session(host, module, scene, "demo.qscn");
        host::RenderOptions options;
        options.size = std::make_pair(64, 48);
        options.frames = std::make_pair(2, 2);
        options.threads = threads;
        options.keepImages = true;
        frames.push_back(std::move(session.render(options).frames.at(0).image));
    }
    EXPECT_EQ(frames[0].pixels, frames[1].pixels);
}

} // namespace
