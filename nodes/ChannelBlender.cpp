#include "nodes/ChannelBlender.h"

#include "plx/registration.h"

namespace {

ServerTagInfo channelBlenderTags[] = {{"Channel Blender", LW_TAG_USERNAME},
                                      {"Quarn Tools", LW_TAG_COMMANDGROUP},
                                      {"Quarn/Tools", LW_TAG_NODEGROUP},
                                      {nullptr, 0}};

const bool registered =
    plx::RegisterXPanelNode<ChannelBlender, 1, 1>("QuarnChannelBlender", channelBlenderTags);

} // namespace

ChannelBlender::ChannelBlender(void* priv, void* context, LWError* error)
    : XPanelNodeHandler(priv, context, error) {
    m_vectorIn = addInput(LW_CONNECTION_VECTOR, "Vector", &CB_NodeInputEvent);
    m_xIn = addInput(LW_CONNECTION_SCALAR, "X", &CB_NodeInputEvent);
    m_yIn = addInput(LW_CONNECTION_SCALAR, "Y", &CB_NodeInputEvent);
    m_zIn = addInput(LW_CONNECTION_SCALAR, "Z", &CB_NodeInputEvent);
    m_vectorOut = addOutput(LW_CONNECTION_VECTOR, "Vector");
    m_xOut = addOutput(LW_CONNECTION_SCALAR, "X");
    m_yOut = addOutput(LW_CONNECTION_SCALAR, "Y");
    m_zOut = addOutput(LW_CONNECTION_SCALAR, "Z");
    setNodeColour(11, 8, 51);
}

void ChannelBlender::Evaluate(LWNodalAccess* access, void* output, void* value) {
    double v[3] = {0.0, 0.0, 0.0};
    // Every input is read for every request, whichever output is asked for.
    m_vectorIn->evaluate(access, &v);
    m_xIn->evaluate(access, &v[0]);
    m_yIn->evaluate(access, &v[1]);
    m_zIn->evaluate(access, &v[2]);

    if (m_vectorOut->is(output)) {
        m_vectorOut->setValue(value, v);
    } else if (m_xOut->is(output)) {
        m_xOut->setValue(value, v[0]);
    } else if (m_yOut->is(output)) {
        m_yOut->setValue(value, v[1]);
    } else if (m_zOut->is(output)) {
        m_zOut->setValue(value, v[2]);
    }
}
