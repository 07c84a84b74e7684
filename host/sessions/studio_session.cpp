#include "host/sessions/studio_session.h"

#include <algorithm>
#include <filesystem>
#include <future>
#include <stdexcept>

#include "host/io/whole_file.h"
#include "host/panels/png_file.h"
#include "host/render/frame_encoding.h"
#include "host/run/host.h"
#include "host/sessions/session_errors.h"
#include "host/sessions/studio_files.h"

namespace quarn::host {

namespace {

constexpr RGB pictureBackground{48, 48, 48};
// Enough to follow a pass; each tile's progress would flood the listeners.
constexpr auto passEventInterval = std::chrono::milliseconds(100);
// Failures kept for /api/messages: the first ones tell; a module failing everywhere repeats.
constexpr std::size_t failuresKept = 500;

bool newerThan(const std::string& file, const std::string& other) {
    std::error_code error;
    const auto time = std::filesystem::last_write_time(file, error);
    if (error) {
        return false;
    }
    const auto otherTime = std::filesystem::last_write_time(other, error);
    return error || time > otherTime;
}

} // namespace

template <class Work>
auto StudioSession::onHostThread(Work work) {
    using Result = decltype(work());
    auto task = std::make_shared<std::packaged_task<Result()>>(std::move(work));
    std::future<Result> answer = task->get_future();
    {
        const std::lock_guard lock(m_queueMutex);
        if (m_quit) {
            throw std::runtime_error("the studio is closing");
        }
        m_jobs.emplace_back([task] { (*task)(); });
        // The pass in progress gives way within a tile.
        m_stopPass = true;
    }
    m_wake.notify_all();
    return answer.get();
}

template <class Work>
auto StudioSession::edit(Work work) {
    return onHostThread([this, change = std::move(work)]() mutable {
        auto answer = change();
        edited();
        return answer;
    });
}

StudioSession::StudioSession(Host& host, const LoadedModule& module, const StudioOptions& options)
    : m_host(host), m_options(options) {
    m_workspace = std::make_unique<StudioWorkspace>(host, module, options.scene, options.threads);
    m_scene = m_workspace->sceneView();
    m_servers = m_workspace->servers();
    m_networks = m_workspace->networks();
    m_frame = m_scene.frameStart;
    m_picture = Raster(std::max(1, m_scene.width), std::max(1, m_scene.height), pictureBackground);
    m_preview.frame = m_frame;
    m_preview.width = m_scene.width;
    m_preview.height = m_scene.height;
    m_messagesTold = host.messages().messages().size();
    m_thread = std::thread(&StudioSession::run, this);
}

StudioSession::~StudioSession() {
    {
        const std::lock_guard lock(m_queueMutex);
        m_quit = true;
        m_stopPass = true;
    }
    m_wake.notify_all();
    m_thread.join();
}

void StudioSession::setListener(StudioListener listener) {
    const std::lock_guard lock(m_listenerMutex);
    m_listener = std::move(listener);
}

void StudioSession::tell(const StudioEvent& event) {
    const std::lock_guard lock(m_listenerMutex);
    if (m_listener) {
        m_listener(event);
    }
}

void StudioSession::tellPass(double fraction, bool done) {
    StudioEvent event;
    event.kind = StudioEvent::Kind::Pass;
    {
        const std::lock_guard lock(m_stateMutex);
        event.pass = m_preview.pass;
        event.level = m_preview.level;
        event.revision = m_revision;
    }
    event.fraction = fraction;
    event.done = done;
    tell(event);
}

void StudioSession::run() {
    for (;;) {
        std::function<void()> job;
        PassLevel level = PassLevel::Coarse;
        {
            std::unique_lock lock(m_queueMutex);
            m_wake.wait(lock, [this] { return m_quit || !m_jobs.empty() || m_nextPass; });
            if (m_quit) {
                return;
            }
            if (!m_jobs.empty()) {
                job = std::move(m_jobs.front());
                m_jobs.pop_front();
            } else {
                level = *m_nextPass;
                m_stopPass = false;
            }
        }
        if (job) {
            job();
        } else {
            runPass(level);
        }
        publishMessages();
    }
}

void StudioSession::runPass(PassLevel level) {
    std::uint64_t revision = 0;
    {
        const std::lock_guard lock(m_stateMutex);
        ++m_preview.pass;
        m_preview.level = level;
        m_preview.done = false;
        m_preview.fraction = 0.0;
        revision = m_revision;
    }
    tellPass(0.0, false);
    PassRequest request;
    request.level = level;
    request.frame = m_frame;
    request.region = m_region;
    request.stop = &m_stopPass;
    auto told = std::chrono::steady_clock::now();
    request.progress = [this, &told](double fraction) {
        {
            const std::lock_guard lock(m_stateMutex);
            m_preview.fraction = fraction;
        }
        const auto now = std::chrono::steady_clock::now();
        if (now - told >= passEventInterval) {
            told = now;
            tellPass(fraction, false);
        }
    };
    const PassOutcome outcome = m_workspace->renderPass(request);
    if (outcome.stopped) {
        return;
    }
    {
        const std::lock_guard lock(m_stateMutex);
        if (outcome.fault.empty()) {
            paste(outcome, level);
        }
        m_preview.done = true;
        m_preview.fraction = 1.0;
        m_preview.frame = m_frame;
        m_preview.width = m_scene.width;
        m_preview.height = m_scene.height;
        m_preview.region = m_region;
        m_preview.revision = revision;
        m_preview.seconds = outcome.seconds;
        m_preview.nodes = outcome.nodes;
        m_preview.failures = outcome.failures;
        if (!outcome.fault.empty()) {
            m_preview.failures.push_back("Failed: the pass stopped: " + outcome.fault);
        }
        for (const std::string& failure : m_preview.failures) {
            if (m_failures.size() < failuresKept &&
                std::find(m_failures.begin(), m_failures.end(), failure) == m_failures.end()) {
                m_failures.push_back(failure);
            }
        }
        m_lastDone = DonePass{level, revision, m_preview.pass};
    }
    m_passDone.notify_all();
    {
        const std::lock_guard lock(m_queueMutex);
        // A pass that faulted is not tried again at more samples; the next edit starts anew.
        if (m_nextPass == level) {
            m_nextPass = level == PassLevel::Coarse && outcome.fault.empty()
                             ? std::optional<PassLevel>(PassLevel::Refined)
                             : std::nullopt;
        }
    }
    tellPass(1.0, true);
}

void StudioSession::paste(const PassOutcome& outcome, PassLevel level) {
    const int width = std::max(1, m_scene.width);
    const int height = std::max(1, m_scene.height);
    if (m_picture.width() != width || m_picture.height() != height) {
        m_picture = Raster(width, height, pictureBackground);
    }
    const Raster pixels = encodeFrame(outcome.image, FrameEncoding::Display);
    const PixelRegion region = m_region.value_or(PixelRegion{0, 0, width, height});
    for (int y = region.y; y < region.y + region.height; ++y) {
        for (int x = region.x; x < region.x + region.width; ++x) {
            // A coarse pixel stands for four by four of the frame's.
            const int sourceX = level == PassLevel::Coarse ? x / 4 - outcome.area.x : x - region.x;
            const int sourceY = level == PassLevel::Coarse ? y / 4 - outcome.area.y : y - region.y;
            m_picture.set(x, y,
                          pixels.at(std::clamp(sourceX, 0, pixels.width() - 1),
                                    std::clamp(sourceY, 0, pixels.height() - 1)));
        }
    }
    ++m_pictureVersion;
}

void StudioSession::edited() {
    std::uint64_t revision = 0;
    {
        const std::lock_guard lock(m_stateMutex);
        revision = ++m_revision;
        m_scene = m_workspace->sceneView();
        m_scene.frame = m_frame;
    }
    publishNetworks();
    if (m_options.autosave) {
        try {
            io::writeWholeFile(m_workspace->autosavePath(), m_workspace->sceneText());
        } catch (const std::exception& error) {
            m_host.messages().record(Message::Kind::Warning,
                                     "The autosave file was not written:", error.what());
        }
    }
    {
        const std::lock_guard lock(m_queueMutex);
        m_nextPass = PassLevel::Coarse;
    }
    StudioEvent event;
    event.kind = StudioEvent::Kind::Revision;
    event.revision = revision;
    tell(event);
}

void StudioSession::publishNetworks() {
    std::vector<NetworkView> networks = m_workspace->networks();
    const std::lock_guard lock(m_stateMutex);
    m_networks = std::move(networks);
}

void StudioSession::publishMessages() {
    const std::vector<Message> messages = m_host.messages().messages();
    for (; m_messagesTold < messages.size(); ++m_messagesTold) {
        const Message& message = messages[m_messagesTold];
        StudioEvent event;
        event.kind = StudioEvent::Kind::Message;
        event.message = {kindName(message.kind),
                         message.first + (message.second.empty() ? "" : " " + message.second)};
        tell(event);
    }
}

SceneView StudioSession::scene() const {
    SceneView view;
    {
        const std::lock_guard lock(m_stateMutex);
        view = m_scene;
        view.revision = m_revision;
    }
    if (m_options.autosave) {
        view.autosave = autosaveFileOf(view.file);
        view.autosaveNewer = newerThan(view.autosave, view.file);
    }
    return view;
}

std::vector<ServerView> StudioSession::servers() const {
    const std::lock_guard lock(m_stateMutex);
    return m_servers;
}

NetworkView StudioSession::network(const std::string& surface) const {
    const std::lock_guard lock(m_stateMutex);
    for (const NetworkView& network : m_networks) {
        if (network.name == surface) {
            return network;
        }
    }
    throw StudioNotFound("the scene has no surface \"" + surface + "\"");
}

PreviewView StudioSession::preview() const {
    const std::lock_guard lock(m_stateMutex);
    return m_preview;
}

std::vector<std::uint8_t> StudioSession::previewPicture() const {
    const std::lock_guard lock(m_stateMutex);
    if (m_pictureFile.empty() || m_pictureFileVersion != m_pictureVersion) {
        m_pictureFile = encodePng(m_picture);
        m_pictureFileVersion = m_pictureVersion;
    }
    return m_pictureFile;
}

std::vector<MessageView> StudioSession::messages() const {
    std::vector<MessageView> views;
    for (const Message& message : m_host.messages().messages()) {
        views.push_back({kindName(message.kind),
                         message.first + (message.second.empty() ? "" : " " + message.second)});
    }
    return views;
}

std::vector<std::string> StudioSession::failures() const {
    const std::lock_guard lock(m_stateMutex);
    return m_failures;
}

NetworkView StudioSession::addNode(const std::string& surface, const NewNode& node) {
    return edit([&] {
        m_workspace->addNode(surface, node);
        return m_workspace->networkOf(surface);
    });
}

NetworkView StudioSession::removeNode(const std::string& surface, const std::string& node) {
    return edit([&] {
        m_workspace->removeNode(surface, node);
        return m_workspace->networkOf(surface);
    });
}

NetworkView StudioSession::connect(const std::string& surface, const ConnectionView& connection) {
    return edit([&] {
        m_workspace->connect(surface, connection);
        return m_workspace->networkOf(surface);
    });
}

NetworkView StudioSession::disconnect(const std::string& surface, const std::string& node,
                                      const std::string& input) {
    return edit([&] {
        m_workspace->disconnect(surface, node, input);
        return m_workspace->networkOf(surface);
    });
}

PanelView StudioSession::setPanel(const std::string& surface, const std::string& node,
                                  const std::vector<std::pair<std::string, std::string>>& values) {
    return edit([&] {
        m_workspace->setPanel(surface, node, values);
        return m_workspace->panel(surface, node);
    });
}

void StudioSession::resume() {
    edit([this] {
        m_workspace->resume(m_workspace->autosavePath());
        const SceneView scene = m_workspace->sceneView();
        if (m_frame < scene.frameStart || m_frame > scene.frameEnd) {
            m_frame = scene.frameStart;
        }
        m_region.reset();
        return true;
    });
}

PanelView StudioSession::panel(const std::string& surface, const std::string& node) {
    return onHostThread([&] { return m_workspace->panel(surface, node); });
}

std::vector<std::uint8_t> StudioSession::panelPicture(const std::string& surface,
                                                      const std::string& node) {
    return onHostThread([&] { return m_workspace->panelPicture(surface, node); });
}

PreviewView StudioSession::movePreview(std::optional<int> frame,
                                       std::optional<std::optional<PixelRegion>> region) {
    onHostThread([&] {
        const SceneView scene = m_workspace->sceneView();
        if (frame && (*frame < scene.frameStart || *frame > scene.frameEnd)) {
            throw RequestError(
                "frame " + std::to_string(*frame) + " is outside the scene's frames, " +
                std::to_string(scene.frameStart) + " to " + std::to_string(scene.frameEnd));
        }
        if (region && *region) {
            const PixelRegion& part = **region;
            if (part.x < 0 || part.y < 0 || part.width < 1 || part.height < 1 ||
                part.x >= scene.width || part.y >= scene.height ||
                part.width > scene.width - part.x || part.height > scene.height - part.y) {
                throw RequestError("region " + std::to_string(part.x) + "," +
                                   std::to_string(part.y) + "," + std::to_string(part.width) + "," +
                                   std::to_string(part.height) + " does not lie within the " +
                                   std::to_string(scene.width) + "x" +
                                   std::to_string(scene.height) + " frame");
            }
        }
        if (frame) {
            m_frame = *frame;
        }
        if (region) {
            m_region = *region;
        }
        {
            const std::lock_guard lock(m_stateMutex);
            m_scene.frame = m_frame;
        }
        const std::lock_guard lock(m_queueMutex);
        m_nextPass = PassLevel::Coarse;
        return true;
    });
    return preview();
}

PixelView StudioSession::tracePixel(int x, int y, int sample) {
    return onHostThread([&] { return m_workspace->tracePixel(m_frame, x, y, sample); });
}

std::string StudioSession::save() {
    return onHostThread([this] { return m_workspace->save(); });
}

std::string StudioSession::saveAs(const std::string& name) {
    return onHostThread([&] {
        const std::string file = m_workspace->saveAs(name);
        const std::lock_guard lock(m_stateMutex);
        m_scene.file = file;
        return file;
    });
}

bool StudioSession::waitForPass(PassLevel level, std::uint64_t revision,
                                std::chrono::milliseconds timeout, std::uint64_t afterPass) {
    std::unique_lock lock(m_stateMutex);
    return m_passDone.wait_for(lock, timeout, [&] {
        return m_lastDone && m_lastDone->revision >= revision && m_lastDone->pass > afterPass &&
               (level == PassLevel::Coarse || m_lastDone->level == PassLevel::Refined);
    });
}

} // namespace quarn::host
