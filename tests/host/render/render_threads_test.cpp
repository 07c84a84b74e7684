// The renderer from several threads at once: the thread sanitizer's leg runs this with the
// module nodes, the host's graph and Embree shading tiles on four threads that live for the
// whole render.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "host/io/data_file.h"
#include "host/run/host.h"
#include "host/sessions/render_session.h"
#include "tests/support/paths.h"

namespace {

using namespace quarn;

// The demo's antialiased frame is the same whichever threads shade which tiles: the samples
// are seeded by the pixel.
TEST(DemoTest, FramesDoNotDependOnTheNumberOfThreads) {
    std::vector<host::FrameImage> frames;
    for (int threads : {1, 4}) {
        host::Host host;
        const host::LoadedModule& module = host.load(test::flavourModules().front());
        const host::io::Bytes scene = host::io::readFile(QUARN_EXAMPLES_DIR "/demo.qscn");
        host::RenderSession session(host, module, scene, "demo.qscn");
        host::RenderOptions options;
        options.size = std::make_pair(48, 32);
        options.samples = 4;
        options.frames = std::make_pair(1, 2);
        options.threads = threads;
        options.keepImages = true;
        frames.push_back(std::move(session.render(options).frames.at(1).image));
    }
    EXPECT_EQ(frames[0].pixels, frames[1].pixels);
}

} // namespace
