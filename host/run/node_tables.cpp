// The node tables: nodes, their inputs and outputs, and the host's blend.
#include "host/core/answered_texts.h"
#include "host/core/memcheck.h"
#include "host/nodes/blend.h"
#include "host/run/module_tables.h"
#include "host/run/serve.h"

namespace quarn::host {

namespace {

Node* findNode(NodeID node) {
    return serve(static_cast<Node*>(nullptr), [&](Host& host) { return host.nodes().find(node); });
}

extern "C" const char* nodeName(NodeID node) {
    const Node* found = findNode(node);
    return found != nullptr
               ? answeredText(found->name(), "the name of a node, answered by Node Info")
               : nullptr;
}

extern "C" const char* nodeServerName(NodeID node) {
    const Node* found = findNode(node);
    return found != nullptr ? answeredText(found->serverName(),
                                           "the server name of a node, answered by Node Info")
                            : nullptr;
}

extern "C" LWChanGroupID nodeChannelGroup(NodeID node) {
    const Node* found = findNode(node);
    return found != nullptr ? found->channelGroup() : nullptr;
}

// Components 0 to 1 to the editor's 0 to 255; NaN counts as 0.
int toByte(double component) {
    const double scaled = component * 255.0 + 0.5;
    return scaled >= 255.0 ? 255 : scaled >= 0.0 ? static_cast<int>(scaled) : 0;
}

extern "C" void nodeSetColour(NodeID node, const double colour[3]) {
    if (Node* found = findNode(node); found != nullptr && colour != nullptr) {
        found->setColour(toByte(colour[0]), toByte(colour[1]), toByte(colour[2]));
    }
}

extern "C" void nodeSetColourRGB(NodeID node, int red, int green, int blue) {
    if (Node* found = findNode(node)) {
        found->setColour(red, green, blue);
    }
}

extern "C" void nodeSetPreviewType(NodeID node, int type) {
    if (Node* found = findNode(node)) {
        found->setPreviewType(type);
    }
}

extern "C" void nodeUpdatePreview(NodeID node) {
    if (Node* found = findNode(node)) {
        found->updatePreview();
    }
}

// Under Valgrind: a connector's name the module built from memory it never wrote.
void checkConnectorName(const char* name, const char* kind, NodeID node) {
    memcheck::checkText(name, [&] {
        const Node* found = findNode(node);
        return std::string("the name of a new ") + kind + " of node '" +
               (found != nullptr ? found->name() : std::string("?")) + "'";
    });
}

NodeInputID createInput(NodeID node, ConnectionType type, const char* name,
                        NodeInputEventFunc* event, int table) {
    checkConnectorName(name, "input", node);
    return serve(NodeInputID{}, [&](Host& host) -> NodeInputID {
        if (host.faults().failHere("a node input")) {
            return nullptr;
        }
        return host.nodes().createInput(node, type, name, event, table);
    });
}

extern "C" NodeInputID inputCreate1(NodeID node, ConnectionType type, const char* name,
                                    NodeInputEventFunc* event) {
    return createInput(node, type, name, event, 1);
}

extern "C" NodeInputID inputCreate2(NodeID node, ConnectionType type, const char* name,
                                    NodeInputEventFunc* event) {
    return createInput(node, type, name, event, 2);
}

extern "C" void inputDestroy(NodeID node, NodeInputID input) {
    serveAction([&](Host& host) { host.nodes().destroyInput(node, input); });
}

// The evaluation path: no lookup, no lock; the handle is the host's own input.
extern "C" int inputEvaluate(NodeInputID input, LWNodalAccess* access, void* value) {
    return input != nullptr ? static_cast<const NodeInput*>(input)->evaluate(access, value) : 0;
}

extern "C" int inputCheck(NodeInputID input) {
    return input != nullptr && static_cast<const NodeInput*>(input)->connected() ? 1 : 0;
}

extern "C" NodeOutputID outputCreate(NodeID node, ConnectionType type, const char* name) {
    checkConnectorName(name, "output", node);
    return serve(NodeOutputID{}, [&](Host& host) -> NodeOutputID {
        if (host.faults().failHere("a node output")) {
            return nullptr;
        }
        return host.nodes().createOutput(node, type, name);
    });
}

extern "C" void outputDestroy(NodeID node, NodeOutputID output) {
    serveAction([&](Host& host) { host.nodes().destroyOutput(node, output); });
}

extern "C" void outputSetValue(NodeValue value, const void* result) {
    if (value != nullptr && result != nullptr) {
        auto* slot = static_cast<EvaluationSlot*>(value);
        slot->value.assign(result);
        slot->set = true;
        // Where an output's value crosses into the host: Valgrind's report then holds the
        // module's stack; the node that evaluated names it (ModuleNode::evaluate).
        if (memcheck::firstUndefined(result, ConnectorValue::size(slot->value.type)) !=
            memcheck::allDefined) [[unlikely]] {
            slot->undefined = true;
        }
    }
}

extern "C" void utilityBlend(double result[3], const double background[3],
                             const double foreground[3], double alpha, int mode) {
    blend(result, background, foreground, alpha, mode);
}

const LWNodeFuncs nodeTable{&nodeName,         &nodeServerName,   &nodeChannelGroup,
                            &nodeSetColour,    &nodeSetColourRGB, &nodeSetPreviewType,
                            &nodeUpdatePreview};
const LWNodeInputFuncs inputTable1{&inputCreate1, &inputDestroy, &inputEvaluate, &inputCheck};
const LWNodeInputFuncs inputTable2{&inputCreate2, &inputDestroy, &inputEvaluate, &inputCheck};
const LWNodeOutputFuncs outputTable{&outputCreate, &outputDestroy, &outputSetValue};
const LWNodeUtilityFuncs utilityTable{&utilityBlend};

} // namespace

const LWNodeFuncs* nodeFuncs() {
    return &nodeTable;
}
const LWNodeInputFuncs* nodeInputFuncs(int version) {
    return version == 2 ? &inputTable2 : &inputTable1;
}
const LWNodeOutputFuncs* nodeOutputFuncs() {
    return &outputTable;
}
const LWNodeUtilityFuncs* nodeUtilityFuncs() {
    return &utilityTable;
}

} // namespace quarn::host
