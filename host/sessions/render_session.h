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

#include <atomic>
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

enum class FrameSharing { Replace, NoOverwrite, Placeholders };

struct RenderOptions {
    // First and last frame; the scene's range when not given.
    std::optional<std::pair<LWFrame, LWFrame>> frames;
    // Width and height; the scene's frame size when not given.
    std::optional<std::pair<int, int>> size;
    // Render threads; the scene's when not given.
    std::optional<int> threads;
    // Samples per pixel; the scene's when not given.
    std::optional<int> samples;
    // Only this part of each frame is rendered and written; the whole frame when not given.
    std::optional<PixelRegion> region;
    // Frames are written for display (through the sRGB transfer), or with their linear values.
    FrameEncoding encoding = FrameEncoding::Display;
    // Where the frames go; none are written when empty.
    std::string outputDirectory;
    // PNG frames (8 bits, of the encoding above), or linear half-float OpenEXR frames.
    FrameFormat format = FrameFormat::Png;
    // Frames are kept in the report (tests); otherwise only written.
    bool keepImages = false;
    // The scene is written here after the frames (saveScene), when given; the report holds
    // what the masters did on the saving too.
    std::string saveScenePath;
    // Hears the frame being rendered and the fraction of it done.
    std::function<void(LWFrame frame, double fraction)> progress;
    // Asks the render to stop (a signal): the frame in progress is abandoned, nothing of it
    // written, and the render ends as an aborted one. Read before each frame and each tile.
    const std::atomic<bool>* stop = nullptr;
    // How the frames meet files already in the folder: replaced (another render writing the
    // same frames stops this one), kept (a frame whose file is there is skipped), or claimed
    // one by one with a placeholder, so renders sharing the folder split the sequence.
    FrameSharing sharing = FrameSharing::Replace;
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
    // A node with connected inputs that answered without asking them (one that keeps what it
    // answered, such as a cache): those evaluations, and the ones that asked.
    bool answeredAlone = false;
    std::uint64_t unasked = 0;
    std::uint64_t asked = 0;
};

// One sample of a pixel shaded alone, at the first frame of the options (tracePixel).
struct PixelTrace {
    LWFrame frame = 0;
    int x = 0;
    int y = 0;
    int sample = 0;
    SampleTrace trace;
    // Each traced evaluation's input and output as "surface: node.connector", the scene's
    // names (the output empty for an input not connected); the trace's own pointers are null,
    // as its nodes are gone.
    std::vector<std::string> inputs;
    std::vector<std::string> outputs;
    std::vector<Failure> failures;
};

// A frame the render left to others: its file was there, or another render claimed it.
struct SkippedFrame {
    LWFrame frame = 0;
    std::string file;
};

struct RenderReport {
    std::vector<RenderedFrame> frames;
    std::vector<SkippedFrame> skipped;
    // The render was asked to stop: the frames above are those written before, the scene is
    // not saved.
    bool stopped = false;
    // The frame abandoned by the stop, when one was in progress.
    std::optional<LWFrame> abandoned;
    // Temporary files of renders killed outright, removed from the folder before this one.
    int leftoversRemoved = 0;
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
    // What the modules asked of the platform since the scene was read (notifications, sounds),
    // up to the scene's saving when the options asked for one.
    PlatformRecord platform;

    // Camera, reflection and refraction, and shadow rays together.
    std::uint64_t rays() const {
        return counts.cameraRays + counts.secondaryRays + counts.shadowRays;
    }
};

class RenderSession {
public:
    // Reads the scene into the host (throws SceneFileError), starts the masters it names
    // (throws SceneFileError naming the line of one the module lacks or that refuses), with
    // everyMaster every other master of the module too, and tells them it was read.
    RenderSession(Host& host, const LoadedModule& module, const std::string& scenePath,
                  bool everyMaster = false);
    RenderSession(Host& host, const LoadedModule& module, std::span<const std::uint8_t> scene,
                  const std::string& source, bool everyMaster = false);

    // Renders the frames, then saves the scene when the options name a file. Throws
    // MeshError, SurfaceError or RayTracingError before the first event when the scene cannot
    // be rendered, OutputConflict before it when another render writes the same frames,
    // std::runtime_error when a frame or the scene cannot be written (the render is ended first, so
    // the masters hear its end); nothing a node does stops it (see the report's failures).
    RenderReport render(const RenderOptions& options);

    // Shades sample of pixel (x, y) alone at the first frame the options render, as the full
    // frame shades it there, and traces every evaluation its nodes ask for. Init, new time and
    // cleanup reach the nodes as for a render; the masters hear nothing. Throws as render does,
    // and std::out_of_range for a pixel or sample outside the frame.
    PixelTrace tracePixel(const RenderOptions& options, int x, int y, int sample);

    // Writes the scene in the form it was read, the module nodes' settings as they are now;
    // throws std::runtime_error naming the file when it cannot be written.
    void saveScene(const std::string& path);

    // Every command issued so far, with how often, in the order first issued.
    const std::vector<std::pair<std::string, int>>& commands() const { return m_commands; }
    const std::string& source() const { return m_source; }
    // What the modules asked of the platform since the scene was read, up to now.
    PlatformRecord platformSinceStart() const;

private:
    // The frames and the request of a render's options, the scene's where not given; the
    // scene takes the options' render threads.
    struct Settings {
        LWFrame first = 0;
        LWFrame last = 0;
        LWFrame step = 1;
        FrameRequest request;
    };
    Settings settle(const RenderOptions& options);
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
