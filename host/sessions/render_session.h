// A render as the host runs one for the user: the scene read, the scene's masters started and
// told, then init, a new time per frame, the frames shaded and written, cleanup; every step
// issued as the host's command and announced with its event, so masters hear what they
// would hear in the host.
//
//   read    "LoadScene <file>"                               event 278 (the file)
//   render  "Render"                 event 273, init
//           per frame: "GoToFrame <n>", new time, event 265, shade, write, event 272 (n)
//                                    cleanup, event 274
//   save    "SaveSceneAs <file>"     written                 event 280 (the file)
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "host/platform/platform_record.h"
#include "host/render/frame_encoding.h"
#include "host/render/renderer.h"
#include "hostapi/lwscene.h"

namespace quarn::host {

class Host;
class LoadedModule;

struct RenderOptions {
    // First and last frame; the scene's range when not given.
    std::optional<std::pair<LWFrame, LWFrame>> frames;
    // Width and height; the scene's frame size when not given.
    std::optional<std::pair<int, int>> size;
    // Render threads; the scene's when not given.
    std::optional<int> threads;
    // Samples per pixel; the scene's when not given.
    std::optional<int> samples;
    // Frames are written for display (through the sRGB transfer), or with their linear values.
    FrameEncoding encoding = FrameEncoding::Display;
    // Where the PNG frames go; none are written when empty.
    std::string outputDirectory;
    // Frames are kept in the report (tests); otherwise only written.
    bool keepImages = false;
    // Hears the frame being rendered and the fraction of it done.
    std::function<void(LWFrame frame, double fraction)> progress;
};

struct RenderedFrame {
    LWFrame frame = 0;
    std::string file; // empty when not written
    std::uint64_t markedPixels = 0;
    FrameImage image; // empty unless kept
};

// What a node did over the render.
struct NodeReport {
    std::string name;
    std::string server; // empty for the host's own nodes
    std::uint64_t evaluations = 0;
    // The Cache: evaluations answered from it and those that went upstream.
    bool cache = false;
    std::uint64_t cacheHits = 0;
    std::uint64_t cacheMisses = 0;
};

struct RenderReport {
    std::vector<RenderedFrame> frames;
    double seconds = 0.0;
    int threads = 0;
    int width = 0;
    int height = 0;
    int samples = 1;
    RenderCounts counts;
    std::vector<NodeReport> nodes;
    std::vector<Failure> failures;
    // What did not stop the render but is worth a look: settings the nodes did not take.
    std::vector<std::string> warnings;
    // What the modules asked of the platform since the scene was read (notifications, sounds);
    // platformSinceStart() has what came after, such as the scene's saving.
    PlatformRecord platform;
};

// The module's node server that caches what reaches it.
inline constexpr const char* cacheServer = "QuarnCache";

class RenderSession {
public:
    // Reads the scene into the host (throws SceneFileError), starts the masters it names
    // (throws SceneFileError naming the line of one the module lacks or that refuses), with
    // everyMaster every other master of the module too, and tells them it was read.
    RenderSession(Host& host, const LoadedModule& module, const std::string& scenePath,
                  bool everyMaster = false);
    RenderSession(Host& host, const LoadedModule& module, std::span<const std::uint8_t> scene,
                  const std::string& source, bool everyMaster = false);

    // Renders the frames. Throws MeshError, SurfaceError or RayTracingError before the first
    // event when the scene cannot be rendered, std::runtime_error when a frame cannot be
    // written (the render is ended first, so the masters hear its end); nothing a node does
    // stops it (see the report's failures).
    RenderReport render(const RenderOptions& options);

    // Writes the scene in the form it was read, the module nodes' settings as they are now;
    // throws std::runtime_error naming the file when it cannot be written.
    void saveScene(const std::string& path);

    // Every command issued so far, with how often, in the order first issued.
    const std::vector<std::pair<std::string, int>>& commands() const { return m_commands; }
    const std::string& source() const { return m_source; }
    // What the modules asked of the platform since the scene was read, up to now.
    PlatformRecord platformSinceStart() const;

private:
    void start(bool everyMaster);
    void issue(const std::string& command);
    void announce(int event, void* data);

    Host& m_host;
    const LoadedModule& m_module;
    std::string m_source;
    std::vector<std::pair<std::string, int>> m_commands;
    PlatformRecord m_platformAtStart;
};

} // namespace quarn::host
