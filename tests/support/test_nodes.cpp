// Node servers of the test module: one input and one output of each connection type, a blend
// output, and variants that refuse, fail or take only the first activation version.
#include <stdexcept>

#include "plx/node_adaptor.h"
#include "plx/server.h"

namespace {

// Each typed output delivers the input of the same name. "Blend" layers input "Colour" over
// input "Vector" with mode "Integer" and alpha "Scalar"; "Silent" never gets a value; "Time"
// is (frame, time, render mode) and "Host" (major, minor, modeller). A connected "Fail" input
// with a non-zero value makes evaluation throw "x".
class ProbeNode : public plx::NodeHandler {
public:
    ProbeNode(void* priv, void* context, LWError* error) : plx::NodeHandler(priv, context, error) {
        m_colourIn = addColourInput("Colour");
        m_scalarIn = addInput(LW_CONNECTION_SCALAR, "Scalar", &CB_NodeInputEvent);
        m_vectorIn = addInput(LW_CONNECTION_VECTOR, "Vector", &CB_NodeInputEvent);
        m_integerIn = addInput(LW_CONNECTION_INTEGER, "Integer", &CB_NodeInputEvent);
        m_materialIn = addInput(LW_CONNECTION_MATERIAL, "Material", &CB_NodeInputEvent);
        m_failIn = addInput(LW_CONNECTION_INTEGER, "Fail", &CB_NodeInputEvent);
        m_colourOut = addOutput(LW_CONNECTION_COLOUR, "Colour");
        m_scalarOut = addOutput(LW_CONNECTION_SCALAR, "Scalar");
        m_vectorOut = addOutput(LW_CONNECTION_VECTOR, "Vector");
        m_integerOut = addOutput(LW_CONNECTION_INTEGER, "Integer");
        m_materialOut = addOutput(LW_CONNECTION_MATERIAL, "Material");
        m_blendOut = addOutput(LW_CONNECTION_COLOUR, "Blend");
        addOutput(LW_CONNECTION_SCALAR, "Silent");
        m_timeOut = addOutput(LW_CONNECTION_VECTOR, "Time");
        m_hostOut = addOutput(LW_CONNECTION_VECTOR, "Host");
        setPreviewType(2);
        setNodeColour(11, 8, 51);
    }
    // A copy keeps its own inputs and outputs; the node has no settings to take.
    ProbeNode& operator=(const ProbeNode& other) {
        plx::NodeHandler::operator=(other);
        return *this;
    }

    void Evaluate(LWNodalAccess* access, void* output, void* value) override {
        int fail = 0;
        m_failIn->evaluate(access, &fail);
        if (fail != 0) {
            throw std::runtime_error("x");
        }
        if (m_colourOut->is(output)) {
            deliver<double[3]>(access, *m_colourIn, *m_colourOut, value);
        } else if (m_scalarOut->is(output)) {
            deliver<double>(access, *m_scalarIn, *m_scalarOut, value);
        } else if (m_vectorOut->is(output)) {
            deliver<double[3]>(access, *m_vectorIn, *m_vectorOut, value);
        } else if (m_integerOut->is(output)) {
            deliver<int>(access, *m_integerIn, *m_integerOut, value);
        } else if (m_materialOut->is(output)) {
            deliver<LWNodalMaterial>(access, *m_materialIn, *m_materialOut, value);
        } else if (m_blendOut->is(output)) {
            double foreground[3];
            double background[3];
            double alpha = 0.0;
            int mode = 0;
            plx::plInit(&foreground);
            plx::plInit(&background);
            m_colourIn->evaluate(access, &foreground);
            m_vectorIn->evaluate(access, &background);
            m_scalarIn->evaluate(access, &alpha);
            m_integerIn->evaluate(access, &mode);
            double result[3];
            m_utility.blend(result, background, foreground, alpha, mode);
            m_blendOut->setValue(value, result);
        } else if (m_timeOut->is(output)) {
            const double time[3] = {static_cast<double>(m_frame), m_time,
                                    static_cast<double>(m_mode)};
            m_timeOut->setValue(value, time);
        } else if (m_hostOut->is(output)) {
            const double identity[3] = {static_cast<double>(plx::LightWave::majorVersion()),
                                        static_cast<double>(plx::LightWave::minorVersion()),
                                        plx::LightWave::isModeller() ? 1.0 : 0.0};
            m_hostOut->setValue(value, identity);
        }
    }

    void CustomPreview(int, int) override { updatePreview(); }
    unsigned int Flags() override { return 1; }

private:
    template <class Value>
    static void deliver(LWNodalAccess* access, const plx::LWNodeInput& input,
                        const plx::LWNodeOutput& output, void* value) {
        Value result;
        plx::plInit(&result);
        input.evaluate(access, &result);
        output.setValue(value, result);
    }

    plx::LWNodeUtility m_utility;
    plx::LWNodeInput* m_colourIn;
    plx::LWNodeInput* m_scalarIn;
    plx::LWNodeInput* m_vectorIn;
    plx::LWNodeInput* m_integerIn;
    plx::LWNodeInput* m_materialIn;
    plx::LWNodeInput* m_failIn;
    plx::LWNodeOutput* m_colourOut;
    plx::LWNodeOutput* m_scalarOut;
    plx::LWNodeOutput* m_vectorOut;
    plx::LWNodeOutput* m_integerOut;
    plx::LWNodeOutput* m_materialOut;
    plx::LWNodeOutput* m_blendOut;
    plx::LWNodeOutput* m_timeOut;
    plx::LWNodeOutput* m_hostOut;
};

// Refuses creation on hosts older than 9.2, after making its first input.
class RefusingNode : public plx::NodeHandler {
public:
    RefusingNode(void* priv, void* context, LWError* error)
        : plx::NodeHandler(priv, context, error) {
        addColourInput("Colour");
        if (!plx::LightWave::requireMinimumVersion(error)) {
            return;
        }
        addOutput(LW_CONNECTION_COLOUR, "Colour");
    }
};

// Every node callback but evaluate throws.
class FaultyNode : public ProbeNode {
public:
    using ProbeNode::ProbeNode;
    int NodeInputEvent(void*, int, ConnectionType) override { throw std::runtime_error("event"); }
    void CustomPreview(int, int) override { throw std::runtime_error("preview"); }
    unsigned int Flags() override { throw std::runtime_error("flags"); }
};

ServerTagInfo probeTags[] = {{"Probe Node", LW_TAG_USERNAME},
                             {"Quarn Tests", LW_TAG_COMMANDGROUP},
                             {"Quarn/Tests", LW_TAG_NODEGROUP},
                             {nullptr, 0}};
ServerTagInfo firstVersionTags[] = {{"First Version Node", LW_TAG_USERNAME}, {nullptr, 0}};
ServerTagInfo refusingTags[] = {{"Refusing Node", LW_TAG_USERNAME}, {nullptr, 0}};
ServerTagInfo faultyTags[] = {{"Faulty Node", LW_TAG_USERNAME}, {nullptr, 0}};

const bool registered = [] {
    plx::LWServer::AddPlugin(LW_NODE_HANDLER_CLASS, "TestNode",
                             &plx::NodeAdaptor<ProbeNode, 2, 1>::Activate, probeTags);
    plx::LWServer::AddPlugin(LW_NODE_HANDLER_CLASS, "TestNodeV1",
                             &plx::NodeAdaptor<ProbeNode, 1, 1>::Activate, firstVersionTags);
    plx::LWServer::AddPlugin(LW_NODE_HANDLER_CLASS, "TestNodeRefusing",
                             &plx::NodeAdaptor<RefusingNode, 2, 1>::Activate, refusingTags);
    plx::LWServer::AddPlugin(LW_NODE_HANDLER_CLASS, "TestNodeFaulty",
                             &plx::NodeAdaptor<FaultyNode, 2, 1>::Activate, faultyTags);
    return true;
}();

} // namespace
