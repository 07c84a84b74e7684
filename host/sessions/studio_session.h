// A scene open in the studio: one host thread owns the host and the scene, takes every request
// that touches them as a job, and between jobs renders the preview as progressive passes
// (coarse: one sample at a quarter of the size; then the scene's size and samples). A job
// stops the running pass within a tile; an edit then counts a revision, writes the autosave
// file and starts the passes again. What callers only read (the networks, the preview, the
// messages) is kept as copies they read under a lock, without waiting for the host thread.
//
// Threads: every public function may be called from any thread, several at once.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "host/panels/raster.h"
#include "host/sessions/studio_views.h"
#include "host/sessions/studio_workspace.h"

namespace quarn::host {

class Host;
class LoadedModule;

struct StudioOptions {
    std::string scene;
    std::optional<int> threads; // the scene's render threads when none
    bool autosave = true;
};

// What the studio tells its listeners: a new revision after an edit, a pass going on, a
// message a module showed.
struct StudioEvent {
    enum class Kind { Revision, Pass, Message };
    Kind kind = Kind::Revision;
    std::uint64_t revision = 0;
    std::uint64_t pass = 0;
    PassLevel level = PassLevel::Coarse;
    double fraction = 0.0;
    bool done = false;
    MessageView message;
};

using StudioListener = std::function<void(const StudioEvent& event)>;

class StudioSession {
public:
    // Reads and builds the scene on the calling thread (throws as StudioWorkspace does), then
    // starts the host thread and the first pass.
    StudioSession(Host& host, const LoadedModule& module, const StudioOptions& options);
    // Stops the pass and the host thread, joined; the autosave file stays.
    ~StudioSession();
    StudioSession(const StudioSession&) = delete;
    StudioSession& operator=(const StudioSession&) = delete;

    // Heard from the host thread and the render threads; set before the first request.
    void setListener(StudioListener listener);

    SceneView scene() const;
    std::vector<ServerView> servers() const;
    NetworkView network(const std::string& surface) const;
    PreviewView preview() const;
    // The preview at the frame's size, encoded for display.
    std::vector<std::uint8_t> previewPicture() const;
    std::vector<MessageView> messages() const;
    std::vector<std::string> failures() const;

    // Edits: each answers once it is applied (or refused, with nothing changed).
    NetworkView addNode(const std::string& surface, const NewNode& node);
    NetworkView removeNode(const std::string& surface, const std::string& node);
    NetworkView connect(const std::string& surface, const ConnectionView& connection);
    NetworkView disconnect(const std::string& surface, const std::string& node,
                           const std::string& input);
    PanelView setPanel(const std::string& surface, const std::string& node,
                       const std::vector<std::pair<std::string, std::string>>& values);
    // The scene of the autosave file in place of the one loaded.
    void resume();

    PanelView panel(const std::string& surface, const std::string& node);
    std::vector<std::uint8_t> panelPicture(const std::string& surface, const std::string& node);
    // Another frame (within the scene's) and/or region (within the frame; none: the whole
    // frame); starts the passes again.
    PreviewView movePreview(std::optional<int> frame,
                            std::optional<std::optional<PixelRegion>> region);
    PixelView tracePixel(int x, int y, int sample);
    std::string save();
    std::string saveAs(const std::string& name);

    // Waits until a pass of level (a refined one, or any for coarse) is done that shows
    // revision or a later one and started after pass afterPass; false on timeout. For tests and
    // benchmarks.
    bool waitForPass(PassLevel level, std::uint64_t revision, std::chrono::milliseconds timeout,
                     std::uint64_t afterPass = 0);

private:
    void run();
    void runPass(PassLevel level);
    // Runs work on the host thread and answers what it answers (or throws what it throws).
    template <class Work>
    auto onHostThread(Work work);
    template <class Work>
    auto edit(Work work);
    // On the host thread, after an edit.
    void edited();
    void publishNetworks();
    void publishMessages();
    void tell(const StudioEvent& event);
    void tellPass(double fraction, bool done);
    void paste(const PassOutcome& outcome, PassLevel level);

    Host& m_host;
    StudioOptions m_options;
    std::unique_ptr<StudioWorkspace> m_workspace;

    // The host thread's queue and the passes it owes.
    std::mutex m_queueMutex;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_jobs;
    std::optional<PassLevel> m_nextPass = PassLevel::Coarse;
    bool m_quit = false;
    std::atomic<bool> m_stopPass{false};

    // What readers get, copied under m_stateMutex.
    mutable std::mutex m_stateMutex;
    std::condition_variable m_passDone;
    SceneView m_scene;
    std::vector<ServerView> m_servers;
    std::vector<NetworkView> m_networks;
    PreviewView m_preview;
    int m_frame = 0;
    std::optional<PixelRegion> m_region;
    Raster m_picture{1, 1};
    std::vector<std::string> m_failures;
    std::uint64_t m_revision = 0;
    std::size_t m_messagesTold = 0;
    std::uint64_t m_pictureVersion = 0;
    mutable std::vector<std::uint8_t> m_pictureFile; // encoded when first asked for
    mutable std::uint64_t m_pictureFileVersion = 0;
    // The last pass done.
    struct DonePass {
        PassLevel level;
        std::uint64_t revision;
        std::uint64_t pass;
    };
    std::optional<DonePass> m_lastDone;

    std::mutex m_listenerMutex;
    StudioListener m_listener;

    std::thread m_thread; // last: started once everything above is there
};

} // namespace quarn::host
