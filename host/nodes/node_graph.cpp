#include "host/nodes/node_graph.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <functional>
#include <iterator>
#include <set>

#include "host/core/loader.h"
#include "host/core/memcheck.h"
#include "host/nodes/sample.h"
#include "host/parameters/channel_groups.h"

namespace quarn::host {

namespace {

void* idOf(const Node& node) {
    return const_cast<void*>(static_cast<const void*>(&node));
}

// Takes the object at address out of the list that owns it; null when it is not there. The
// search runs from the end: clearing a graph takes its nodes from the back, and the newest
// objects are the likeliest to go, so a graph of many nodes is cleared in linear time.
template <class T>
std::unique_ptr<T> takeOut(std::vector<std::unique_ptr<T>>& list, const void* address) {
    auto found = std::find_if(list.rbegin(), list.rend(),
                              [address](const auto& held) { return held.get() == address; });
    if (found == list.rend()) {
        return nullptr;
    }
    std::unique_ptr<T> taken = std::move(*found);
    list.erase(std::next(found).base());
    return taken;
}

} // namespace

int NodeInput::evaluate(LWNodalAccess* access, void* value) const {
    // One load of the connection serves the counts and the evaluation.
    NodeOutput* feeding = source();
    SampleContext* context = sampleOf(access);
    if (context != nullptr) {
        if (context->trace != nullptr) {
            context->trace->push_back(this);
        }
        if (context->counts != nullptr) {
            count(*context->counts, feeding);
        }
    }
    if (feeding == nullptr) {
        if (context != nullptr && context->evaluations != nullptr) {
            context->evaluations->push_back({this, nullptr, context->depth, std::nullopt});
        }
        return 0;
    }
    EvaluationSlot slot(feeding->type());
    if (context == nullptr || (context->counts == nullptr && context->evaluations == nullptr)) {
        feeding->node().evaluate(*feeding, access, slot);
    } else {
        evaluateObserved(*context, *feeding, access, slot);
    }
    if (!slot.set) {
        return 0;
    }
    if (slot.value.type == m_type && value != nullptr) {
        ConnectorValue::copy(value, slot.value.data(), m_type);
    } else {
        convertInto(slot.value, m_type, value);
    }
    return 1;
}

void NodeInput::count(EvaluationCounts& counts, const NodeOutput* feeding) const {
    if (m_ordinal < counts.inputs.size()) {
        ++counts.inputs[m_ordinal];
    }
    if (feeding != nullptr) {
        ++counts.connectedAsks;
        if (feeding->node().ordinal() < counts.nodes.size()) {
            ++counts.nodes[feeding->node().ordinal()];
        }
    }
}

void NodeInput::evaluateObserved(SampleContext& context, NodeOutput& feeding, LWNodalAccess* access,
                                 EvaluationSlot& slot) const {
    std::size_t traced = 0;
    if (context.evaluations != nullptr) {
        traced = context.evaluations->size();
        context.evaluations->push_back({this, &feeding, context.depth, std::nullopt});
    }
    EvaluationCounts* counts = context.counts;
    const std::uint64_t asked = counts != nullptr ? counts->connectedAsks : 0;
    const std::size_t node = feeding.node().ordinal();
    const bool timed = counts != nullptr && counts->timing && node < counts->nanoseconds.size();
    std::uint64_t nestedBefore = 0;
    std::chrono::steady_clock::time_point started;
    if (timed) {
        nestedBefore = counts->nestedNanoseconds;
        counts->nestedNanoseconds = 0;
        started = std::chrono::steady_clock::now();
    }
    ++context.depth;
    feeding.node().evaluate(feeding, access, slot);
    --context.depth;
    if (timed) {
        const auto elapsed =
            static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                           std::chrono::steady_clock::now() - started)
                                           .count());
        counts->nanoseconds[node] += elapsed - std::min(elapsed, counts->nestedNanoseconds);
        ++counts->timedEvaluations[node];
        counts->nestedNanoseconds = nestedBefore + elapsed;
    }
    if (counts != nullptr && counts->connectedAsks == asked && node < counts->unasked.size()) {
        ++counts->unasked[node];
    }
    if (context.evaluations != nullptr && slot.set) {
        (*context.evaluations)[traced].value = numbersOf(slot.value);
    }
}

Node::Node(NodeGraph& graph, std::string name, std::string serverName)
    : m_graph(graph), m_ordinal(graph.takeNodeOrdinal()), m_name(std::move(name)),
      m_serverName(std::move(serverName)), m_channelGroup(graph.channelGroups().create(m_name)) {}

Node::~Node() {
    m_graph.channelGroups().destroy(m_channelGroup);
}

NodeInput* Node::input(const std::string& name) const {
    for (const auto& input : m_inputs) {
        if (input->name() == name) {
            return input.get();
        }
    }
    return nullptr;
}

NodeOutput* Node::output(const std::string& name) const {
    for (const auto& output : m_outputs) {
        if (output->name() == name) {
            return output.get();
        }
    }
    return nullptr;
}

void Node::setColour(int red, int green, int blue) {
    m_colour = {std::clamp(red, 0, 255), std::clamp(green, 0, 255), std::clamp(blue, 0, 255)};
}

void Node::inputEvent(NodeInput&, int, ConnectionType) {}

NodeInput& Node::addInput(ConnectionType type, std::string name, NodeInputEventFunc* event,
                          int table) {
    m_inputs.push_back(std::make_unique<NodeInput>(*this, type, std::move(name), event, table));
    m_inputs.back()->m_ordinal = m_graph.takeInputOrdinal();
    return *m_inputs.back();
}

NodeOutput& Node::addOutput(ConnectionType type, std::string name) {
    m_outputs.push_back(std::make_unique<NodeOutput>(*this, type, std::move(name)));
    return *m_outputs.back();
}

ModuleNode::ModuleNode(NodeGraph& graph, std::string name, std::string serverName)
    : Node(graph, std::move(name), std::move(serverName)) {
    m_record.inst = &m_inst;
    m_record.item = &m_item;
    m_record.rend = &m_rend;
}

ModuleNode::~ModuleNode() {
    ModuleNode::releaseInstance();
}

void ModuleNode::create(const LoadedModule& module) {
    const std::string& server = serverName();
    int result = module.activate(LW_NODE_HANDLER_CLASS, server, LW_NODE_HANDLER_VERSION, &m_record);
    m_version = LW_NODE_HANDLER_VERSION;
    if (result == LW_ACTIVATE_BADVERSION) {
        // A server of the first version fills the shorter record.
        LWNodeHandler1 older{&m_inst, &m_item, &m_rend, nullptr, nullptr};
        result = module.activate(LW_NODE_HANDLER_CLASS, server, 1, &older);
        m_version = 1;
        m_record.evaluate = older.evaluate;
        m_record.customPreview = older.customPreview;
        m_record.flags = nullptr;
    }
    if (result != LW_ACTIVATE_OK) {
        throw CreationRefused("the server '" + server + "' refused activation (code " +
                              std::to_string(result) + ")");
    }
    if (m_inst.create == nullptr) {
        throw CreationRefused("the server '" + server + "' gave no create function");
    }
    LWError error = nullptr;
    m_instance = m_inst.create(m_inst.priv, idOf(*this), &error);
    if (m_instance == nullptr) {
        throw CreationRefused(error != nullptr && error[0] != '\0'
                                  ? error
                                  : "the server '" + server +
                                        "' refused creation without a message");
    }
}

void ModuleNode::releaseInstance() {
    if (m_instance != nullptr && m_inst.destroy != nullptr) {
        m_inst.destroy(m_instance);
    }
    m_instance = nullptr;
}

void ModuleNode::evaluate(const NodeOutput& output, LWNodalAccess* access, EvaluationSlot& slot) {
    if (m_instance == nullptr || m_record.evaluate == nullptr) {
        return;
    }
    SampleContext* context = sampleOf(access);
    if (context == nullptr) {
        m_record.evaluate(m_instance, access, const_cast<NodeOutput*>(&output), &slot);
    } else {
        // Errors the module reports from here on are this node's.
        const Node* outer = context->evaluating;
        context->evaluating = this;
        m_record.evaluate(m_instance, access, const_cast<NodeOutput*>(&output), &slot);
        context->evaluating = outer;
    }
    if (slot.undefined) [[unlikely]] {
        reportUndefinedValue(output);
    }
}

void ModuleNode::reportUndefinedValue(const NodeOutput& output) const noexcept {
    memcheck::reportBuilt([&] {
        return "the value set for output '" + output.name() + "' of node '" + name() + "' (" +
               serverName() + ") holds undefined bytes";
    });
}

LWError ModuleNode::init(int mode) {
    return m_instance != nullptr && m_rend.init != nullptr ? m_rend.init(m_instance, mode)
                                                           : nullptr;
}

LWError ModuleNode::newTime(int frame, double time) {
    return m_instance != nullptr && m_rend.newTime != nullptr
               ? m_rend.newTime(m_instance, frame, time)
               : nullptr;
}

void ModuleNode::cleanup() {
    if (m_instance != nullptr && m_rend.cleanup != nullptr) {
        m_rend.cleanup(m_instance);
    }
}

unsigned int ModuleNode::flags() {
    return m_instance != nullptr && m_record.flags != nullptr ? m_record.flags(m_instance) : 0u;
}

LWError ModuleNode::copyFrom(const ModuleNode& source) {
    if (m_instance == nullptr || source.m_instance == nullptr || m_inst.copy == nullptr ||
        m_inst.copy != source.m_inst.copy) {
        return "the nodes cannot be copied onto each other";
    }
    return m_inst.copy(m_instance, source.m_instance);
}

void ModuleNode::customPreview(int width, int height) {
    if (m_instance != nullptr && m_record.customPreview != nullptr) {
        m_record.customPreview(m_instance, width, height);
    }
}

const LWItemID* ModuleNode::useItems() {
    return m_instance != nullptr && m_item.useItems != nullptr ? m_item.useItems(m_instance)
                                                               : nullptr;
}

void ModuleNode::changeID(const LWItemID* idPairs) {
    if (m_instance != nullptr && m_item.changeID != nullptr) {
        m_item.changeID(m_instance, idPairs);
    }
}

void ModuleNode::inputEvent(NodeInput& input, int event, ConnectionType type) {
    if (m_instance != nullptr && input.m_event != nullptr) {
        input.m_event(m_instance, &input, event, type);
    }
}

ConstantNode::ConstantNode(NodeGraph& graph, std::string name, const ConnectorValue& value)
    : Node(graph, std::move(name), std::string()), m_value(value) {
    addOutput(value.type, "Value");
}

void ConstantNode::evaluate(const NodeOutput&, LWNodalAccess*, EvaluationSlot& slot) {
    slot.value.assign(m_value.data());
    slot.set = true;
}

NodeGraph::NodeGraph(ChannelGroups& channelGroups) : m_channelGroups(channelGroups) {}

NodeGraph::~NodeGraph() {
    clear();
}

ModuleNode& NodeGraph::create(const LoadedModule& module, const std::string& server) {
    const ServerInfo* info = module.find(LW_NODE_HANDLER_CLASS, server);
    if (info == nullptr) {
        throw std::out_of_range("the module '" + module.path() +
                                "' has no " LW_NODE_HANDLER_CLASS " server '" + server + "'");
    }
    std::lock_guard lock(m_mutex);
    const std::string base = info->userName.empty() ? info->name : info->userName;
    auto& node = static_cast<ModuleNode&>(
        adopt(std::make_unique<ModuleNode>(*this, uniqueName(base), server)));
    try {
        node.create(module);
    } catch (...) {
        discard(node);
        throw;
    }
    return node;
}

ConstantNode& NodeGraph::createConstant(const ConnectorValue& value) {
    if (!isKnownConnectionType(value.type) || value.type == LW_CONNECTION_FUNCTION) {
        throw std::invalid_argument(
            "a constant needs a colour, scalar, vector, integer or material value");
    }
    std::lock_guard lock(m_mutex);
    return static_cast<ConstantNode&>(
        adopt(std::make_unique<ConstantNode>(*this, uniqueName("Constant"), value)));
}

void NodeGraph::destroy(Node& node) {
    std::lock_guard lock(m_mutex);
    if (find(&node) == nullptr) {
        return;
    }
    for (const auto& output : node.outputs()) {
        const std::vector<NodeInput*> fed = output->targets();
        for (NodeInput* input : fed) {
            unlink(*input, LW_INPUT_SOURCE_DESTROYED);
        }
    }
    for (const auto& input : node.inputs()) {
        unlink(*input, -1);
    }
    discard(node);
}

void NodeGraph::clear() {
    std::lock_guard lock(m_mutex);
    for (const auto& node : m_nodes) {
        for (const auto& input : node->inputs()) {
            unlink(*input, -1);
        }
    }
    while (!m_nodes.empty()) {
        discard(*m_nodes.back());
    }
}

void NodeGraph::connect(NodeOutput& output, NodeInput& input) {
    std::lock_guard lock(m_mutex);
    if (!canJoin(output.type(), input.type())) {
        throw ConnectionRefused(std::string("a ") + connectionTypeName(output.type()) +
                                " output cannot feed a " + connectionTypeName(input.type()) +
                                " input");
    }
    if (&output.node() == &input.node() || feeds(input.node(), output.node())) {
        throw ConnectionRefused("connecting '" + output.node().name() + "' to '" +
                                input.node().name() + "' would make a loop");
    }
    if (input.source() == &output) {
        return;
    }
    unlink(input, LW_INPUT_DISCONNECTED);
    output.m_targets.push_back(&input);
    input.m_source.store(&output, std::memory_order_release);
    input.node().inputEvent(input, LW_INPUT_CONNECTED, output.type());
}

void NodeGraph::disconnect(NodeInput& input) {
    std::lock_guard lock(m_mutex);
    unlink(input, LW_INPUT_DISCONNECTED);
}

Node* NodeGraph::find(const void* node) const {
    if (node == nullptr) {
        return nullptr;
    }
    std::lock_guard lock(m_mutex);
    for (const auto& held : m_nodes) {
        if (idOf(*held) == node) {
            return held.get();
        }
    }
    return nullptr;
}

std::vector<Node*> NodeGraph::nodes() const {
    std::lock_guard lock(m_mutex);
    std::vector<Node*> all;
    for (const auto& node : m_nodes) {
        all.push_back(node.get());
    }
    return all;
}

NodeInput* NodeGraph::createInput(void* node, ConnectionType type, const char* name,
                                  NodeInputEventFunc* event, int table) {
    std::lock_guard lock(m_mutex);
    Node* owner = find(node);
    if (owner == nullptr || name == nullptr || !isKnownConnectionType(type)) {
        return nullptr;
    }
    return &owner->addInput(type, name, event, table);
}

void NodeGraph::destroyInput(void* node, void* input) {
    std::lock_guard lock(m_mutex);
    if (Node* owner = find(node)) {
        if (const std::unique_ptr<NodeInput> gone = takeOut(owner->m_inputs, input)) {
            unlink(*gone, -1);
        }
    }
}

NodeOutput* NodeGraph::createOutput(void* node, ConnectionType type, const char* name) {
    std::lock_guard lock(m_mutex);
    Node* owner = find(node);
    if (owner == nullptr || name == nullptr || !isKnownConnectionType(type)) {
        return nullptr;
    }
    return &owner->addOutput(type, name);
}

void NodeGraph::destroyOutput(void* node, void* output) {
    std::lock_guard lock(m_mutex);
    Node* owner = find(node);
    const std::unique_ptr<NodeOutput> gone =
        owner != nullptr ? takeOut(owner->m_outputs, output) : nullptr;
    if (gone != nullptr) {
        const std::vector<NodeInput*> fed = gone->targets();
        for (NodeInput* input : fed) {
            unlink(*input, LW_INPUT_DISCONNECTED);
        }
    }
}

Node& NodeGraph::adopt(std::unique_ptr<Node> node) {
    m_nodes.push_back(std::move(node));
    return *m_nodes.back();
}

std::string NodeGraph::uniqueName(const std::string& base) {
    auto counted = std::find_if(m_nameCounts.begin(), m_nameCounts.end(),
                                [&base](const auto& entry) { return entry.first == base; });
    if (counted == m_nameCounts.end()) {
        m_nameCounts.emplace_back(base, 0);
        counted = std::prev(m_nameCounts.end());
    }
    return base + " (" + std::to_string(++counted->second) + ")";
}

void NodeGraph::unlink(NodeInput& input, int event) {
    NodeOutput* feeding = input.source();
    if (feeding == nullptr) {
        return;
    }
    std::erase(feeding->m_targets, &input);
    input.m_source.store(nullptr, std::memory_order_release);
    if (event >= 0) {
        input.node().inputEvent(input, event, feeding->type());
    }
}

bool NodeGraph::feeds(const Node& upstream, const Node& downstream) const {
    std::set<const Node*> seen;
    std::vector<const Node*> pending{&upstream};
    while (!pending.empty()) {
        const Node* node = pending.back();
        pending.pop_back();
        if (node == &downstream) {
            return true;
        }
        if (!seen.insert(node).second) {
            continue;
        }
        for (const auto& output : node->outputs()) {
            for (const NodeInput* target : output->targets()) {
                pending.push_back(&target->node());
            }
        }
    }
    return false;
}

void NodeGraph::discard(Node& node) {
    node.releaseInstance();
    takeOut(m_nodes, &node);
}

} // namespace quarn::host
