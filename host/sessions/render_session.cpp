#include "host/sessions/render_session.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <utility>

#include "host/io/data_file.h"
#include "host/io/whole_file.h"
#include "host/masters/master_service.h"
#include "host/nodes/node_graph.h"
#include "host/render/exr_file.h"
#include "host/render/frame_encoding.h"
#include "host/render/render_pass.h"
#include "host/render/surface_network.h"
#include "host/run/host.h"
#include "host/scene/item_references.h"
#include "host/scene/scene.h"
#include "host/scene/scene_file.h"
#include "host/scene/scene_writer.h"
#include "host/sessions/frame_output.h"

namespace quarn::host {

namespace {

// Every node of the render's surfaces, with the name the scene gave it ("surface: node").
std::vector<std::pair<const Node*, std::string>> sceneNodes(const Renderer& renderer) {
    std::vector<std::pair<const Node*, std::string>> nodes;
    for (const auto& surface : renderer.surfaces()) {
        for (std::size_t index = 0; index < surface->nodes().size(); ++index) {
            nodes.emplace_back(surface->nodes()[index],
                               surface->name() + ": " + surface->names()[index]);
        }
    }
    return nodes;
}

std::vector<NodeReport> nodeReports(const Renderer& renderer) {
    const RenderCounts& counts = renderer.counts();
    auto countOf = [](const std::vector<std::uint64_t>& list, std::size_t ordinal) {
        return ordinal < list.size() ? list[ordinal] : 0;
    };
    std::vector<NodeReport> reports;
    for (const auto& [node, name] : sceneNodes(renderer)) {
        NodeReport report{name, node->serverName(),
                          countOf(counts.nodeEvaluations, node->ordinal())};
        const bool connected = std::any_of(node->inputs().begin(), node->inputs().end(),
                                           [](const auto& input) { return input->connected(); });
        const std::uint64_t unasked = countOf(counts.nodeAnsweredAlone, node->ordinal());
        if (connected && unasked > 0) {
            report.answeredAlone = true;
            report.unasked = unasked;
            report.asked = report.evaluations - std::min(report.evaluations, unasked);
        }
        reports.push_back(report);
    }
    return reports;
}

// The failures, their nodes named as the scene names them.
std::vector<Failure> failureReports(const Renderer& renderer) {
    std::vector<Failure> failures = renderer.failures().failures();
    const auto nodes = sceneNodes(renderer);
    for (Failure& failure : failures) {
        for (const auto& [node, name] : nodes) {
            if (node->name() == failure.node) {
                failure.node = name;
                break;
            }
        }
    }
    return failures;
}

} // namespace

RenderSession::RenderSession(Host& host, const LoadedModule& module, const std::string& scenePath,
                             bool everyMaster)
    : m_host(host), m_module(module), m_source(scenePath) {
    readSceneFile(scenePath, host.scene());
    start(everyMaster);
}

RenderSession::RenderSession(Host& host, const LoadedModule& module,
                             std::span<const std::uint8_t> scene, const std::string& source,
                             bool everyMaster)
    : m_host(host), m_module(module), m_source(source) {
    readScene(scene, source, host.scene());
    host.scene().setFilename(source);
    start(everyMaster);
}

void RenderSession::start(bool everyMaster) {
    m_platformAtStart = platformRecord();
    for (const MasterDescription& master : m_host.scene().masters()) {
        try {
            m_host.masters().start(m_module, master.server);
        } catch (const MasterError& error) {
            throw SceneFileError(m_source + ":" + std::to_string(master.line) + ": the master \"" +
                                 master.server + "\" cannot run: " + error.what());
        }
    }
    if (everyMaster) {
        for (const ServerInfo& server : m_module.servers()) {
            if (server.hostClass == LWMASTER_HANDLER_CLASS) {
                m_host.masters().start(m_module, server.name);
            }
        }
    }
    issue("LoadScene " + m_source);
    std::string file = m_source;
    announce(LWEVENT_SCENE_LOADED, file.data());
}

void RenderSession::issue(const std::string& command) {
    const std::string name = command.substr(0, command.find(' '));
    auto known = std::find_if(m_commands.begin(), m_commands.end(),
                              [&](const auto& entry) { return entry.first == name; });
    if (known == m_commands.end()) {
        m_commands.emplace_back(name, 0);
        known = std::prev(m_commands.end());
    }
    ++known->second;
    m_host.masters().command(command);
}

void RenderSession::announce(int event, void* data) {
    m_host.masters().event(event, data);
}

RenderSession::Settings RenderSession::settle(const RenderOptions& options) {
    Scene& scene = m_host.scene();
    Settings settings;
    settings.first = options.frames ? options.frames->first : scene.frameStart();
    settings.last = options.frames ? options.frames->second : scene.frameEnd();
    settings.step = options.frames ? 1 : scene.frameStep();
    settings.request.width = options.size ? options.size->first : scene.sceneRecord().frameWidth;
    settings.request.height = options.size ? options.size->second : scene.sceneRecord().frameHeight;
    settings.request.samples = options.samples.value_or(scene.samples());
    settings.request.region = options.region.value_or(PixelRegion{});
    if (options.threads) {
        scene.setRenderThreads(*options.threads);
    }
    return settings;
}

RenderReport RenderSession::render(const RenderOptions& options) {
    const Settings settings = settle(options);
    const LWFrame first = settings.first;
    const LWFrame last = settings.last;
    const LWFrame step = settings.step;
    // A region outside the frame is refused before the masters hear of a render.
    const PixelRegion area = shadedRegion(settings.request);
    RenderReport report;
    report.width = area.width;
    report.height = area.height;
    report.threads = m_host.scene().renderThreads();
    report.samples = settings.request.samples;
    const bool writing = !options.outputDirectory.empty();
    const FrameNames names(options.outputDirectory, m_source, options.format,
                           settings.request.region);
    std::unique_ptr<SequenceClaim> claim;
    if (writing) {
        std::filesystem::create_directories(options.outputDirectory);
        report.leftoversRemoved = io::removeLeftovers(options.outputDirectory);
        if (options.sharing == FrameSharing::Replace) {
            claim = std::make_unique<SequenceClaim>(names, first, last);
        }
    }
    auto stopAsked = [&options] {
        return options.stop != nullptr && options.stop->load();
    };

    Renderer renderer(m_host.scene(), m_host.nodes(), m_module);
    const auto started = std::chrono::steady_clock::now();
    issue("Render");
    announce(LWEVENT_RENDER_START, nullptr);
    try {
        RenderPass pass(m_host.scene(), m_host.nodes(), LWINIT_RENDER, &renderer.failures());
        FrameRequest request = settings.request;
        request.stop = options.stop;
        for (LWFrame frame = first; frame <= last && !report.stopped; frame += step) {
            if (stopAsked()) {
                report.stopped = true;
                break;
            }
            const std::string file = writing ? names.pathOf(frame) : std::string();
            std::unique_ptr<FrameClaim> placeholder;
            if (writing && options.sharing != FrameSharing::Replace) {
                std::error_code error;
                if (options.sharing == FrameSharing::NoOverwrite
                        ? std::filesystem::exists(file, error)
                        : (placeholder = FrameClaim::take(file)) == nullptr) {
                    report.skipped.push_back({frame, file});
                    continue;
                }
            }
            issue("GoToFrame " + std::to_string(frame));
            pass.newTime(frame);
            announce(LWEVENT_FRAME_RENDER_START, nullptr);
            std::function<void(double)> progress;
            if (options.progress) {
                progress = [&options, frame](double done) {
                    options.progress(frame, done);
                };
            }
            RenderedFrame rendered;
            rendered.frame = frame;
            const FrameImage* image = nullptr;
            try {
                image = &renderer.renderFrame(pass, request, progress);
            } catch (const RenderStopped&) {
                // The frame is abandoned: no file, no "rendered" event; its claim goes.
                report.stopped = true;
                report.abandoned = frame;
                break;
            }
            rendered.markedPixels = static_cast<std::uint64_t>(
                std::count(image->marked.begin(), image->marked.end(), 1));
            if (writing) {
                rendered.file = file;
                if (options.format == FrameFormat::Exr) {
                    writeExrFrame(*image, rendered.file);
                } else {
                    writeFrame(*image, rendered.file, options.encoding);
                }
                if (placeholder != nullptr) {
                    placeholder->fulfilled();
                }
            }
            if (options.keepImages) {
                rendered.image = *image;
            }
            report.frames.push_back(std::move(rendered));
            announce(LWEVENT_FRAME_RENDERED,
                     reinterpret_cast<void*>(static_cast<std::uintptr_t>(frame)));
        }
    } catch (...) {
        // The pass has ended (cleanup on every node); the masters hear the render end too.
        announce(LWEVENT_RENDER_DONE, nullptr);
        throw;
    }
    // A stopped render ends as the host ends an aborted one: cleanup, then the render's end.
    announce(LWEVENT_RENDER_DONE, nullptr);
    report.seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    report.counts = renderer.counts();
    report.nodes = nodeReports(renderer);
    report.failures = failureReports(renderer);
    report.warnings = unresolvedItemNames(m_host.scene(), m_source);
    report.warnings.insert(report.warnings.end(), renderer.warnings().begin(),
                           renderer.warnings().end());
    if (!options.saveScenePath.empty() && !report.stopped) {
        saveScene(options.saveScenePath);
    }
    report.platform = platformSinceStart();
    return report;
}

PixelTrace RenderSession::tracePixel(const RenderOptions& options, int x, int y, int sample) {
    const Settings settings = settle(options);
    Renderer renderer(m_host.scene(), m_host.nodes(), m_module);
    PixelTrace answer;
    answer.frame = settings.first;
    answer.x = x;
    answer.y = y;
    answer.sample = sample;
    {
        RenderPass pass(m_host.scene(), m_host.nodes(), LWINIT_RENDER, &renderer.failures());
        pass.newTime(settings.first);
        answer.trace = renderer.traceSample(pass, settings.request, x, y, sample);
    }
    std::map<const Node*, std::string> names;
    for (const auto& [node, name] : sceneNodes(renderer)) {
        names[node] = name;
    }
    auto nameOf = [&names](const Node& node, const std::string& connector) {
        const auto found = names.find(&node);
        return (found != names.end() ? found->second : node.name()) + "." + connector;
    };
    // The nodes go with the renderer: the trace keeps their names.
    for (TracedEvaluation& evaluation : answer.trace.evaluations) {
        answer.inputs.push_back(nameOf(evaluation.input->node(), evaluation.input->name()));
        answer.outputs.push_back(evaluation.output != nullptr
                                     ? nameOf(evaluation.output->node(), evaluation.output->name())
                                     : std::string());
        evaluation.input = nullptr;
        evaluation.output = nullptr;
    }
    answer.failures = failureReports(renderer);
    return answer;
}

PlatformRecord RenderSession::platformSinceStart() const {
    return platformRecord().since(m_platformAtStart);
}

void RenderSession::saveScene(const std::string& path) {
    issue("SaveSceneAs " + path);
    // The networks as the host holds them, so that every module node saves what it has now.
    std::vector<std::unique_ptr<SurfaceNetwork>> networks;
    for (const SurfaceDescription& surface : m_host.scene().surfaces()) {
        networks.push_back(
            std::make_unique<SurfaceNetwork>(m_host.nodes(), m_module, surface, m_source));
    }
    auto settingsOf = [&networks](std::size_t surface, std::size_t node) -> io::Bytes {
        auto* moduleNode = dynamic_cast<ModuleNode*>(networks[surface]->nodes()[node]);
        if (moduleNode == nullptr) {
            return {};
        }
        return io::saveInstance(*moduleNode->record().inst, moduleNode->instance(),
                                io::Form::Scene);
    };
    const io::Bytes text = writeScene(m_host.scene(), settingsOf);
    networks.clear();
    try {
        io::writeWholeFile(path, text);
    } catch (const std::runtime_error&) {
        throw std::runtime_error(path + ": the scene could not be written");
    }
    std::string file = path;
    announce(LWEVENT_SCENE_SAVED, file.data());
}

} // namespace quarn::host
