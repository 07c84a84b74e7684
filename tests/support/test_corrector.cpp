// A node of the test module whose colour corrector keeps its parameters in a channel group of
// its own, as the node of the module does not: "Brightness" delivers the corrector's
// brightness as sampled at the last new time.
#include "nodes/SimpleColourCorrector.h"
#include "plx/node_adaptor.h"
#include "plx/server.h"

namespace {

class OwnGroupCorrectorNode : public plx::NodeHandler {
public:
    OwnGroupCorrectorNode(void* priv, void* context, LWError* error)
        : plx::NodeHandler(priv, context, error),
          m_corrector(channelGroup(), "OwnGroupCorrector", true) {
        m_brightnessOut = addOutput(LW_CONNECTION_SCALAR, "Brightness");
    }
    // A copy takes the corrector's settings and keeps its own output.
    OwnGroupCorrectorNode& operator=(const OwnGroupCorrectorNode& other) {
        plx::NodeHandler::operator=(other);
        m_corrector = other.m_corrector;
        return *this;
    }

    const char* NewTime(int, double time) override {
        m_corrector.NewTime(time);
        return nullptr;
    }

    void Evaluate(LWNodalAccess*, void* output, void* value) override {
        if (m_brightnessOut->is(output)) {
            m_brightnessOut->setValue(value, m_corrector.current().brightness);
        }
    }

private:
    SimpleColourCorrector m_corrector;
    plx::LWNodeOutput* m_brightnessOut = nullptr;
};

ServerTagInfo ownGroupTags[] = {{"Own Group Corrector", LW_TAG_USERNAME}, {nullptr, 0}};

const bool registered = [] {
    plx::LWServer::AddPlugin(LW_NODE_HANDLER_CLASS, "OwnGroupCorrector",
                             &plx::NodeAdaptor<OwnGroupCorrectorNode, 1, 1>::Activate,
                             ownGroupTags);
    return true;
}();

} // namespace
