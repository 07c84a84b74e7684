#include "host/sessions/studio_workspace.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>

#include "host/core/server_names.h"
#include "host/core/text_values.h"
#include "host/io/data_file.h"
#include "host/io/whole_file.h"
#include "host/nodes/connector_value.h"
#include "host/nodes/host_node_kinds.h"
#include "host/nodes/host_nodes.h"
#include "host/nodes/node_graph.h"
#include "host/nodes/surface_description.h"
#include "host/panels/png_file.h"
#include "host/panels/xpanel_driver.h"
#include "host/panels/xpanel_renderer.h"
#include "host/render/render_pass.h"
#include "host/render/surface_network.h"
#include "host/run/host.h"
#include "host/scene/scene.h"
#include "host/scene/scene_file.h"
#include "host/scene/scene_writer.h"
#include "host/sessions/panel_subject.h"
#include "host/sessions/panel_values.h"
#include "host/sessions/render_session.h"
#include "host/sessions/server_description.h"
#include "host/sessions/studio_files.h"
#include "host/sessions/studio_panel.h"

namespace quarn::host {

namespace {

template <class Connectors>
std::vector<PortView> portsOf(const Connectors& connectors) {
    std::vector<PortView> ports;
    for (const auto& connector : connectors) {
        PortView port{connector->name(), connectionTypeName(connector->type()), false};
        if constexpr (requires { connector->connected(); }) {
            port.connected = connector->connected();
        }
        ports.push_back(port);
    }
    return ports;
}

// A host node's settings when the request gives none: a constant needs a type and a value.
void defaultSettings(NodeDescription& node) {
    if (node.hostKind == "Constant" && node.values.empty() && node.words.empty()) {
        node.words.emplace_back("Type", "colour");
        node.values.push_back({"Value", {0.5, 0.5, 0.5}});
    }
}

// Names go into scene files between quotes and into the page: printable, no quotes.
void checkNodeName(const std::string& name) {
    if (name.empty() || name.size() > 64 || name != trim(name)) {
        throw RequestError("a node's name is 1 to 64 characters, without spaces at its ends: '" +
                           name + "'");
    }
    for (const char c : name) {
        if (static_cast<unsigned char>(c) < 0x20 || c == '"' || c == '\\' || c == 0x7f) {
            throw RequestError("a node's name holds no quotes, backslashes or control "
                               "characters: '" +
                               name + "'");
        }
    }
}

std::string uniqueNodeName(const SurfaceDescription& surface, const std::string& base) {
    auto taken = [&surface](const std::string& name) {
        return name == "Surface" ||
               std::any_of(surface.nodes.begin(), surface.nodes.end(),
                           [&name](const NodeDescription& node) { return node.name == name; });
    };
    if (!taken(base)) {
        return base;
    }
    for (int number = 2;; ++number) {
        const std::string name = base + " " + std::to_string(number);
        if (!taken(name)) {
            return name;
        }
    }
}

std::uint64_t countOf(const std::vector<std::uint64_t>& list, std::size_t ordinal) {
    return ordinal < list.size() ? list[ordinal] : 0;
}

std::string failureLine(const Failure& failure) {
    return "Failed: " + (failure.node.empty() ? std::string("(host)") : failure.node) + ": " +
           failure.first + (failure.second.empty() ? "" : " " + failure.second);
}

// The part of a frame a quarter of the size that covers region of the full frame.
PixelRegion coarseArea(const PixelRegion& region, int width, int height) {
    const int x0 = region.x / 4;
    const int y0 = region.y / 4;
    const int x1 = std::min(width, (region.x + region.width + 3) / 4);
    const int y1 = std::min(height, (region.y + region.height + 3) / 4);
    return PixelRegion{x0, y0, std::max(1, x1 - x0), std::max(1, y1 - y0)};
}

} // namespace

StudioWorkspace::StudioWorkspace(Host& host, const LoadedModule& module,
                                 const std::string& scenePath, std::optional<int> threads)
    : m_host(host), m_module(module), m_path(scenePath), m_threads(threads) {
    m_session = std::make_unique<RenderSession>(host, module, scenePath);
    if (m_threads) {
        host.scene().setRenderThreads(*m_threads);
    }
    m_renderer = std::make_unique<Renderer>(host.scene(), host.nodes(), module);
    m_servers = learnServers();
}

StudioWorkspace::~StudioWorkspace() {
    m_panels.clear();
}

PanelSubject* StudioWorkspace::panelOf(ModuleNode& node) {
    const auto found = m_panels.find(&node);
    if (found != m_panels.end()) {
        return found->second.get();
    }
    std::unique_ptr<PanelSubject> subject;
    try {
        subject =
            std::make_unique<PanelSubject>(m_host, m_module, node.serverName(), node.instance());
    } catch (const PanelError&) {
        // No interface, or one that builds no panel: the node has none to show.
    }
    return m_panels.emplace(&node, std::move(subject)).first->second.get();
}

std::vector<ServerView> StudioWorkspace::learnServers() {
    std::vector<ServerView> servers;
    NodeGraph& graph = m_host.nodes();
    for (const ServerInfo& server : m_module.servers()) {
        if (server.hostClass != LW_NODE_HANDLER_CLASS) {
            continue;
        }
        ServerView view;
        view.name = server.name;
        view.label = server.userName.empty() ? server.name : server.userName;
        view.group = server.nodeGroup;
        try {
            ModuleNode& node = graph.create(m_module, server.name);
            view.inputs = portsOf(node.inputs());
            view.outputs = portsOf(node.outputs());
            graph.destroy(node);
        } catch (const std::exception&) {
            // A server that refuses creation cannot be added either.
            continue;
        }
        servers.push_back(std::move(view));
    }
    for (const HostNodeKind& kind : hostNodeKinds()) {
        NodeDescription description;
        description.name = kind.name;
        description.hostKind = kind.name;
        defaultSettings(description);
        HostNodeSettings settings(description, "studio");
        Node& node = kind.make(graph, settings);
        ServerView view;
        view.name = kind.name;
        view.host = true;
        view.label = kind.name;
        view.group = "Host";
        view.inputs = portsOf(node.inputs());
        view.outputs = portsOf(node.outputs());
        graph.destroy(node);
        servers.push_back(std::move(view));
    }
    return servers;
}

SceneView StudioWorkspace::sceneView() const {
    const Scene& scene = m_host.scene();
    SceneView view;
    view.name = scene.name();
    view.file = m_path;
    view.frameStart = scene.frameStart();
    view.frameEnd = scene.frameEnd();
    view.frameStep = scene.frameStep();
    view.frame = scene.frameStart();
    view.width = scene.sceneRecord().frameWidth;
    view.height = scene.sceneRecord().frameHeight;
    view.samples = scene.samples();
    view.threads = scene.renderThreads();
    for (const SurfaceDescription& surface : scene.surfaces()) {
        view.surfaces.push_back(surface.name);
    }
    return view;
}

const SurfaceDescription& StudioWorkspace::surfaceNamed(const std::string& surface) const {
    for (const SurfaceDescription& description : m_host.scene().surfaces()) {
        if (description.name == surface) {
            return description;
        }
    }
    throw StudioNotFound("the scene has no surface \"" + surface + "\"");
}

void StudioWorkspace::changeSurface(const std::string& surface,
                                    const std::function<void(SurfaceDescription&)>& change) {
    std::vector<SurfaceDescription> surfaces = m_host.scene().surfaces();
    for (SurfaceDescription& description : surfaces) {
        if (description.name == surface) {
            change(description);
        }
    }
    m_host.scene().setSurfaces(std::move(surfaces));
}

SurfaceNetwork& StudioWorkspace::networkNamed(const std::string& surface) const {
    for (const auto& network : m_renderer->surfaces()) {
        if (network->name() == surface) {
            return *network;
        }
    }
    throw StudioNotFound("the scene has no surface \"" + surface + "\"");
}

Node& StudioWorkspace::liveNode(const std::string& surface, const std::string& node) const {
    SurfaceNetwork& network = networkNamed(surface);
    if (node == "Surface") {
        return network.destination();
    }
    for (std::size_t index = 0; index < network.names().size(); ++index) {
        if (network.names()[index] == node) {
            return *network.nodes()[index];
        }
    }
    throw StudioNotFound("the surface \"" + surface + "\" has no node \"" + node + "\"");
}

ModuleNode* StudioWorkspace::moduleNodeNamed(const std::string& surface,
                                             const std::string& node) const {
    return dynamic_cast<ModuleNode*>(&liveNode(surface, node));
}

std::vector<NetworkView> StudioWorkspace::networks() const {
    std::vector<NetworkView> views;
    for (const SurfaceDescription& surface : m_host.scene().surfaces()) {
        NetworkView view;
        view.name = surface.name;
        const SurfaceNetwork& network = networkNamed(surface.name);
        for (std::size_t index = 0; index < network.names().size(); ++index) {
            const Node& node = *network.nodes()[index];
            const NodeDescription& description = surface.nodes[index];
            NodeView nodeView;
            nodeView.name = network.names()[index];
            nodeView.server = description.server;
            nodeView.hostKind = description.hostKind;
            nodeView.label = description.hostKind;
            for (const ServerView& server : m_servers) {
                if (!server.host && server.name == description.server) {
                    nodeView.label = server.label;
                }
            }
            nodeView.inputs = portsOf(node.inputs());
            nodeView.outputs = portsOf(node.outputs());
            view.nodes.push_back(std::move(nodeView));
        }
        for (const ConnectionDescription& connection : surface.connections) {
            view.connections.push_back(
                {connection.fromNode, connection.output, connection.toNode, connection.input});
        }
        view.destination = portsOf(network.destination().inputs());
        views.push_back(std::move(view));
    }
    return views;
}

NetworkView StudioWorkspace::networkOf(const std::string& surface) const {
    for (NetworkView& network : networks()) {
        if (network.name == surface) {
            return std::move(network);
        }
    }
    throw StudioNotFound("the scene has no surface \"" + surface + "\"");
}

void StudioWorkspace::rebuild(std::vector<SurfaceDescription> surfaces) {
    Scene& scene = m_host.scene();
    std::vector<SurfaceDescription> before = scene.surfaces();
    scene.setSurfaces(std::move(surfaces));
    try {
        auto renderer = std::make_unique<Renderer>(scene, m_host.nodes(), m_module);
        m_panels.clear();
        m_renderer = std::move(renderer);
    } catch (const std::exception& error) {
        scene.setSurfaces(std::move(before));
        throw RequestError(error.what());
    }
}

std::string StudioWorkspace::addNode(const std::string& surface, const NewNode& request) {
    const SurfaceDescription& current = surfaceNamed(surface);
    if (request.server.empty() == request.hostKind.empty()) {
        throw RequestError("a new node names a \"server\" of the module or a \"hostKind\" of the "
                           "host's own nodes (one of them)");
    }
    NodeDescription node;
    node.server = request.server;
    node.hostKind = request.hostKind;
    std::string base = request.name;
    if (!request.server.empty()) {
        const auto server =
            std::find_if(m_servers.begin(), m_servers.end(), [&](const ServerView& view) {
                return !view.host && view.name == request.server;
            });
        if (server == m_servers.end()) {
            throw RequestError("the module " +
                               noSuchServer(m_module, request.server, LW_NODE_HANDLER_CLASS));
        }
        if (!request.values.empty() || !request.words.empty()) {
            throw RequestError("a module node takes its settings through its panel");
        }
        base = base.empty() ? server->label : base;
    } else {
        if (findHostNodeKind(request.hostKind) == nullptr) {
            throw RequestError("the host has no node \"" + request.hostKind + "\": its nodes are " +
                               hostNodeKindNames());
        }
        node.values = request.values;
        node.words = request.words;
        defaultSettings(node);
        base = base.empty() ? request.hostKind : base;
    }
    checkNodeName(base);
    node.name = uniqueNodeName(current, base);
    std::vector<SurfaceDescription> surfaces = m_host.scene().surfaces();
    for (SurfaceDescription& description : surfaces) {
        if (description.name == surface) {
            description.nodes.push_back(node);
        }
    }
    rebuild(std::move(surfaces));
    return node.name;
}

void StudioWorkspace::removeNode(const std::string& surface, const std::string& node) {
    if (node == "Surface") {
        liveNode(surface, node);
        throw RequestError("\"Surface\" is the surface's destination: it cannot be removed");
    }
    liveNode(surface, node);
    std::vector<SurfaceDescription> surfaces = m_host.scene().surfaces();
    for (SurfaceDescription& description : surfaces) {
        if (description.name != surface) {
            continue;
        }
        std::erase_if(description.nodes,
                      [&node](const NodeDescription& given) { return given.name == node; });
        std::erase_if(description.connections, [&node](const ConnectionDescription& given) {
            return given.fromNode == node || given.toNode == node;
        });
    }
    rebuild(std::move(surfaces));
}

void StudioWorkspace::connect(const std::string& surface, const ConnectionView& connection) {
    surfaceNamed(surface);
    auto nodeOf = [&](const std::string& name) -> Node& {
        try {
            return liveNode(surface, name);
        } catch (const StudioNotFound& missing) {
            throw RequestError(missing.what());
        }
    };
    Node& from = nodeOf(connection.from);
    Node& to = nodeOf(connection.to);
    NodeOutput* output = from.output(connection.output);
    if (output == nullptr) {
        std::vector<std::string> names;
        for (const auto& given : from.outputs()) {
            names.push_back(given->name());
        }
        throw RequestError("\"" + connection.from + "\" has no output \"" + connection.output +
                           "\"" + (names.empty() ? "" : ": its outputs are " + joinNames(names)));
    }
    NodeInput* input = to.input(connection.input);
    if (input == nullptr) {
        std::vector<std::string> names;
        for (const auto& given : to.inputs()) {
            names.push_back(given->name());
        }
        throw RequestError("\"" + connection.to + "\" has no input \"" + connection.input + "\"" +
                           (names.empty() ? "" : ": its inputs are " + joinNames(names)));
    }
    try {
        m_host.nodes().connect(*output, *input);
    } catch (const ConnectionRefused& refused) {
        throw RequestError("\"" + connection.from + "\" \"" + connection.output +
                           "\" cannot feed \"" + connection.to + "\" \"" + connection.input +
                           "\": " + refused.what());
    }
    changeSurface(surface, [&connection](SurfaceDescription& description) {
        std::erase_if(description.connections, [&](const ConnectionDescription& given) {
            return given.toNode == connection.to && given.input == connection.input;
        });
        description.connections.push_back(
            {connection.from, connection.output, connection.to, connection.input, 0});
    });
}

void StudioWorkspace::disconnect(const std::string& surface, const std::string& node,
                                 const std::string& input) {
    Node& target = liveNode(surface, node);
    NodeInput* connector = target.input(input);
    if (connector == nullptr) {
        throw StudioNotFound("\"" + node + "\" has no input \"" + input + "\"");
    }
    if (!connector->connected()) {
        throw RequestError("the input \"" + input + "\" of \"" + node + "\" is not connected");
    }
    m_host.nodes().disconnect(*connector);
    changeSurface(surface, [&](SurfaceDescription& description) {
        std::erase_if(description.connections, [&](const ConnectionDescription& given) {
            return given.toNode == node && given.input == input;
        });
    });
}

PanelView StudioWorkspace::panel(const std::string& surface, const std::string& node) {
    PanelView view;
    view.node = node;
    ModuleNode* moduleNode = moduleNodeNamed(surface, node);
    if (moduleNode == nullptr) {
        return view;
    }
    view.server = moduleNode->serverName();
    if (const PanelSubject* subject = panelOf(*moduleNode)) {
        const XPanelDriver driver(m_host.xpanels(), subject->panel());
        view.panel = true;
        view.controls = controlViews(driver, m_host.xpanels());
    }
    return view;
}

std::vector<std::uint8_t> StudioWorkspace::panelPicture(const std::string& surface,
                                                        const std::string& node) {
    ModuleNode* moduleNode = moduleNodeNamed(surface, node);
    if (moduleNode == nullptr) {
        throw StudioNotFound("\"" + node + "\" is a node of the host's own: it has no panel");
    }
    const PanelSubject* subject = panelOf(*moduleNode);
    if (subject == nullptr) {
        throw StudioNotFound("\"" + node + "\" has no panel");
    }
    const XPanelDriver driver(m_host.xpanels(), subject->panel());
    return encodePng(renderPanel(driver));
}

void StudioWorkspace::setPanel(const std::string& surface, const std::string& node,
                               const std::vector<std::pair<std::string, std::string>>& values) {
    ModuleNode* moduleNode = moduleNodeNamed(surface, node);
    if (moduleNode == nullptr) {
        throw RequestError("\"" + node + "\" is a node of the host's own: it has no panel");
    }
    const PanelSubject* subject = panelOf(*moduleNode);
    if (subject == nullptr) {
        throw RequestError("\"" + node + "\" has no panel");
    }
    try {
        XPanelDriver driver(m_host.xpanels(), subject->panel());
        for (const auto& [label, text] : values) {
            setControl(m_host, *moduleNode, driver, label, text);
        }
    } catch (...) {
        // The node is built again from what it saved before: nothing of the request stays.
        rebuild(m_host.scene().surfaces());
        throw;
    }
    const io::Bytes saved = saveForScene(*moduleNode);
    changeSurface(surface, [&](SurfaceDescription& description) {
        for (NodeDescription& given : description.nodes) {
            if (given.name == node) {
                given.settings = saved;
                given.settingsBlocks.clear();
            }
        }
    });
}

std::string StudioWorkspace::sceneName(const Node& node) const {
    for (const auto& network : m_renderer->surfaces()) {
        for (std::size_t index = 0; index < network->nodes().size(); ++index) {
            if (network->nodes()[index] == &node) {
                return network->name() + ": " + network->names()[index];
            }
        }
    }
    return node.name();
}

std::vector<std::string> StudioWorkspace::newFailures(const std::vector<Failure>& before) const {
    std::map<std::string, std::string> names;
    for (const auto& network : m_renderer->surfaces()) {
        for (std::size_t index = 0; index < network->nodes().size(); ++index) {
            names[network->nodes()[index]->name()] =
                network->name() + ": " + network->names()[index];
        }
    }
    std::vector<std::string> lines;
    for (Failure failure : m_renderer->failures().failures()) {
        const auto known = std::find_if(before.begin(), before.end(), [&](const Failure& old) {
            return old.node == failure.node && old.first == failure.first &&
                   old.second == failure.second && old.spots == failure.spots;
        });
        if (known != before.end()) {
            continue;
        }
        const auto named = names.find(failure.node);
        if (named != names.end()) {
            failure.node = named->second;
        }
        lines.push_back(failureLine(failure));
    }
    return lines;
}

PassOutcome StudioWorkspace::renderPass(const PassRequest& request) {
    Scene& scene = m_host.scene();
    const int width = std::max(1, scene.sceneRecord().frameWidth);
    const int height = std::max(1, scene.sceneRecord().frameHeight);
    const PixelRegion region = request.region.value_or(PixelRegion{0, 0, width, height});
    FrameRequest frame;
    frame.stop = request.stop;
    frame.timeNodes = true;
    if (request.level == PassLevel::Coarse) {
        frame.width = (width + 3) / 4;
        frame.height = (height + 3) / 4;
        frame.samples = 1;
        frame.region = coarseArea(region, frame.width, frame.height);
    } else {
        frame.width = width;
        frame.height = height;
        frame.samples = scene.samples();
        frame.region = region;
    }
    PassOutcome outcome;
    outcome.passWidth = frame.width;
    outcome.passHeight = frame.height;
    outcome.area = frame.region;
    const RenderCounts before = m_renderer->counts();
    const std::vector<Failure> failuresBefore = m_renderer->failures().failures();
    const auto started = std::chrono::steady_clock::now();
    try {
        RenderPass pass(scene, m_host.nodes(), LWINIT_RENDER, &m_renderer->failures());
        pass.newTime(request.frame);
        outcome.image = m_renderer->renderFrame(pass, frame, request.progress);
    } catch (const RenderStopped&) {
        outcome.stopped = true;
        return outcome;
    } catch (const std::exception& fault) {
        outcome.fault = fault.what();
    }
    outcome.seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    const RenderCounts& after = m_renderer->counts();
    for (const auto& network : m_renderer->surfaces()) {
        for (std::size_t index = 0; index < network->nodes().size(); ++index) {
            const Node& node = *network->nodes()[index];
            const std::size_t ordinal = node.ordinal();
            NodeCountsView counts;
            counts.surface = network->name();
            counts.name = network->names()[index];
            counts.server = node.serverName();
            counts.evaluations =
                countOf(after.nodeEvaluations, ordinal) - countOf(before.nodeEvaluations, ordinal);
            const bool connected =
                std::any_of(node.inputs().begin(), node.inputs().end(),
                            [](const auto& input) { return input->connected(); });
            if (connected) {
                counts.cacheHits = countOf(after.nodeAnsweredAlone, ordinal) -
                                   countOf(before.nodeAnsweredAlone, ordinal);
            }
            const std::uint64_t nanoseconds =
                countOf(after.nodeNanoseconds, ordinal) - countOf(before.nodeNanoseconds, ordinal);
            const std::uint64_t timed = countOf(after.nodeTimedEvaluations, ordinal) -
                                        countOf(before.nodeTimedEvaluations, ordinal);
            if (timed > 0) {
                counts.secondsPerEvaluation =
                    static_cast<double>(nanoseconds) * 1e-9 / static_cast<double>(timed);
            }
            outcome.nodes.push_back(std::move(counts));
        }
    }
    outcome.failures = newFailures(failuresBefore);
    return outcome;
}

PixelView StudioWorkspace::tracePixel(int frame, int x, int y, int sample) {
    Scene& scene = m_host.scene();
    FrameRequest request;
    request.width = std::max(1, scene.sceneRecord().frameWidth);
    request.height = std::max(1, scene.sceneRecord().frameHeight);
    request.samples = scene.samples();
    const std::vector<Failure> failuresBefore = m_renderer->failures().failures();
    PixelView view;
    view.frame = frame;
    view.x = x;
    view.y = y;
    view.sample = sample;
    SampleTrace trace;
    try {
        RenderPass pass(scene, m_host.nodes(), LWINIT_RENDER, &m_renderer->failures());
        pass.newTime(frame);
        trace = m_renderer->traceSample(pass, request, x, y, sample);
    } catch (const std::out_of_range& outside) {
        throw RequestError(outside.what());
    }
    view.failed = trace.failed;
    view.colour = {trace.colour[0], trace.colour[1], trace.colour[2]};
    for (const TracedEvaluation& evaluation : trace.evaluations) {
        TraceStep step;
        step.depth = evaluation.depth;
        step.input = sceneName(evaluation.input->node()) + "." + evaluation.input->name();
        if (evaluation.output != nullptr) {
            const Node& answering = evaluation.output->node();
            const std::string named = sceneName(answering);
            const auto colon = named.find(": ");
            step.surface = colon != std::string::npos ? named.substr(0, colon) : std::string();
            step.node = colon != std::string::npos ? named.substr(colon + 2) : named;
            step.server = answering.serverName();
            step.output = named + "." + evaluation.output->name();
        }
        step.value = evaluation.value;
        view.evaluations.push_back(std::move(step));
    }
    view.failures = newFailures(failuresBefore);
    return view;
}

io::Bytes StudioWorkspace::sceneText() const {
    return writeScene(m_host.scene());
}

std::string StudioWorkspace::save() {
    m_session->saveScene(m_path);
    return m_path;
}

std::string StudioWorkspace::saveAs(const std::string& name) {
    checkSaveName(name);
    const std::string path =
        (std::filesystem::path(m_path).parent_path() / name).lexically_normal().string();
    m_session->saveScene(path);
    m_path = path;
    m_host.scene().setFilename(path);
    return path;
}

std::string StudioWorkspace::autosavePath() const {
    return autosaveFileOf(m_path);
}

void StudioWorkspace::resume(const std::string& autosavePath) {
    std::error_code missing;
    if (!std::filesystem::is_regular_file(autosavePath, missing)) {
        throw StudioNotFound("there is no autosave file " + autosavePath);
    }
    const io::Bytes previous = sceneText();
    io::Bytes saved;
    try {
        saved = io::readFile(autosavePath);
        readScene(saved, m_path, m_host.scene());
    } catch (const std::exception& error) {
        throw RequestError(std::string("cannot resume from the autosave file: ") + error.what());
    }
    m_host.scene().setFilename(m_path);
    if (m_threads) {
        m_host.scene().setRenderThreads(*m_threads);
    }
    try {
        rebuild(m_host.scene().surfaces());
    } catch (const RequestError& error) {
        readScene(previous, m_path, m_host.scene());
        m_host.scene().setFilename(m_path);
        if (m_threads) {
            m_host.scene().setRenderThreads(*m_threads);
        }
        rebuild(m_host.scene().surfaces());
        throw RequestError(std::string("cannot resume from the autosave file: ") + error.what());
    }
}

} // namespace quarn::host
