#include "plx/node_handler.h"

#include <algorithm>

#include "plx/adaptors.h"
#include "plx/guard.h"
#include "plx/lightwave.h"

namespace plx {

namespace {

std::unique_ptr<genericGlobal> inputTableAccessor(const LWNodeInputFuncs*& funcs) {
    if (LightWave::usesNodeInputFuncs2()) {
        auto accessor = std::make_unique<nGlobalBase<LWNodeInputFuncs, inFuncs2>>();
        funcs = accessor->getGlobal();
        return accessor;
    }
    auto accessor = std::make_unique<nGlobalBase<LWNodeInputFuncs, inFuncs>>();
    funcs = accessor->getGlobal();
    return accessor;
}

} // namespace

LWNode::~LWNode() noexcept(false) {
    for (const auto& output : m_outputs) {
        output->disown();
    }
}

LWNodeInput* LWNode::addInput(ConnectionType type, const std::string& name,
                              NodeInputEventFunc* callback) {
    const LWNodeInputFuncs* funcs = nullptr;
    std::unique_ptr<genericGlobal> accessor = inputTableAccessor(funcs);
    auto input = std::make_unique<LWNodeInput>(m_nodeID, std::move(accessor), funcs);
    input->create(type, name.c_str(), callback);
    m_inputs.push_back(std::move(input));
    return m_inputs.back().get();
}

LWNodeOutput* LWNode::addOutput(ConnectionType type, const std::string& name) {
    auto output = std::make_unique<LWNodeOutput>(m_nodeID);
    output->create(type, name.c_str());
    m_outputs.push_back(std::move(output));
    return m_outputs.back().get();
}

void LWNode::removeOutput(LWNodeOutput* output) {
    std::erase_if(m_outputs, [output](const auto& held) { return held.get() == output; });
}

LWChanGroupID LWNode::channelGroup() const {
    return getGlobal() != nullptr ? getGlobal()->chanGrp(m_nodeID) : nullptr;
}

void LWNode::setNodeColour(int red, int green, int blue) const {
    if (LWNodeFuncs* funcs = getGlobal()) {
        funcs->setColourRGB(m_nodeID, red, green, blue);
    }
}

void LWNode::setPreviewType(int type) const {
    if (LWNodeFuncs* funcs = getGlobal()) {
        funcs->setPreviewType(m_nodeID, type);
    }
}

void LWNode::updatePreview() const {
    if (LWNodeFuncs* funcs = getGlobal()) {
        funcs->updatePreview(m_nodeID);
    }
}

NodeHandler::NodeHandler(void*, void* context, LWError*) : LWNode(context), m_nodeID(context) {
    m_hostClassName = LW_NODE_HANDLER_CLASS;
}

NodeHandler& NodeHandler::operator=(const NodeHandler& other) {
    InstanceHandler::operator=(other);
    return *this;
}

int NodeHandler::NodeInputEvent(void*, int event, ConnectionType) {
    if (event == LW_INPUT_CONNECTED || event == LW_INPUT_SOURCE_DESTROYED) {
        notifyInstanceUpdate();
    }
    return 1;
}

void NodeHandler::Evaluate(LWNodalAccess*, void*, void*) {}

void NodeHandler::CustomPreview(int, int) {}

unsigned int NodeHandler::Flags() {
    return 0;
}

LWNodeInput* NodeHandler::addColourInput(const std::string& name) {
    return addInput(LW_CONNECTION_COLOUR, name, &CB_NodeInputEvent);
}

int NodeHandler::CB_NodeInputEvent(void* instance, void* input, int event, ConnectionType type) {
    return guardReported("An exception occured in NodeHandler::NodeInputEvent():", 0, [&] {
        NodeHandler* node = instanceObject<NodeHandler>(instance);
        return node != nullptr ? node->NodeInputEvent(input, event, type) : 0;
    });
}

} // namespace plx
