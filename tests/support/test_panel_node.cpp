// A node with a panel of every kind of value a node of the module shows: what quarnhost eval
// --set and the node panels' change handling are tested on.
#include <memory>

#include "hostapi/lwvparm.h"
#include "plx/panel_head.h"
#include "plx/registration.h"
#include "plx/vparm.h"
#include "plx/xpanel_node_handler.h"

namespace {

enum : unsigned int { AmountID = 0x9000, ModeID, InvertID, TintID, AngleID };

class PanelNode : public plx::XPanelNodeHandler {
public:
    PanelNode(void* priv, void* context, LWError* error) : XPanelNodeHandler(priv, context, error) {
        m_amountIn = addInput(LW_CONNECTION_SCALAR, "Amount", &CB_NodeInputEvent);
        m_result = addOutput(LW_CONNECTION_VECTOR, "Result");
        m_tintOut = addOutput(LW_CONNECTION_COLOUR, "Tint");
        m_angleOut = addOutput(LW_CONNECTION_SCALAR, "Angle");
        m_amount = std::make_unique<plx::VParm>(LW_VPARM_PERCENT, "Amount", "PanelNode",
                                                channelGroup(), 1.0);
        m_tint =
            std::make_unique<plx::VParm>(LW_VPARM_COLOUR, "Tint", "PanelNode", channelGroup(), 0.5);
        m_angle =
            std::make_unique<plx::VParm>(LW_VPARM_ANGLE, "Angle", "PanelNode", channelGroup(), 0.0);
    }
    PanelNode& operator=(const PanelNode& other) {
        XPanelNodeHandler::operator=(other);
        *m_amount = *other.m_amount;
        *m_tint = *other.m_tint;
        *m_angle = *other.m_angle;
        m_mode = other.m_mode;
        m_invert = other.m_invert;
        return *this;
    }

    const char* NewTime(int frame, double time) override {
        m_amount->GetValue(time);
        m_tint->GetValue(time);
        m_angle->GetValue(time);
        return RenderHandler::NewTime(frame, time);
    }

    void Evaluate(LWNodalAccess* access, void* output, void* value) override {
        if (m_result->is(output)) {
            double amount = m_amount->x;
            m_amountIn->evaluate(access, &amount);
            const double result[3] = {amount, static_cast<double>(m_mode),
                                      static_cast<double>(m_invert)};
            m_result->setValue(value, result);
        } else if (m_tintOut->is(output)) {
            const double tint[3] = {m_tint->x, m_tint->y, m_tint->z};
            m_tintOut->setValue(value, tint);
        } else if (m_angleOut->is(output)) {
            m_angleOut->setValue(value, m_angle->x);
        }
    }

    int Interface(int, LWInterface* local, void*) override {
        provideViewXPanel(local, controls, data, hints);
        return 0;
    }

    void* DataGet(unsigned int id) override {
        switch (id) {
        case AmountID:
            return m_amountIn->isConnected() ? nullptr : m_amount->getID();
        case ModeID:
            return &m_mode;
        case InvertID:
            return &m_invert;
        case TintID:
            return m_tint->getID();
        case AngleID:
            return m_angle->getID();
        default:
            return nullptr;
        }
    }

    int DataSet(unsigned int id, void* value) override {
        if (id == ModeID) {
            m_mode = *static_cast<int*>(value);
        } else if (id == InvertID) {
            m_invert = *static_cast<int*>(value);
        }
        return 1;
    }

private:
    static LWXPanelControl controls[];
    static LWXPanelDataDesc data[];
    static const char* modeNames[];
    static void* hints[];

    plx::LWNodeInput* m_amountIn = nullptr;
    plx::LWNodeOutput* m_result = nullptr;
    plx::LWNodeOutput* m_tintOut = nullptr;
    plx::LWNodeOutput* m_angleOut = nullptr;
    std::unique_ptr<plx::VParm> m_amount;
    std::unique_ptr<plx::VParm> m_tint;
    std::unique_ptr<plx::VParm> m_angle;
    int m_mode = 0;
    int m_invert = 0;
};

LWXPanelControl PanelNode::controls[] = {plx::logoControl,
                                         plx::addressControl,
                                         {AmountID, "Amount", "percent-env"},
                                         {ModeID, "Mode", "iPopChoice"},
                                         {InvertID, "Invert", "iBoolean"},
                                         {TintID, "Tint", "color-env"},
                                         {AngleID, "Angle", "angle-env"},
                                         {0, nullptr, nullptr}};
LWXPanelDataDesc PanelNode::data[] = {
    {AmountID, "Amount", "float-env"}, {ModeID, "Mode", "integer"},
    {InvertID, "Invert", "integer"},   {TintID, "Tint", "float3-env"},
    {AngleID, "Angle", "float-env"},   {0, nullptr, nullptr}};
const char* PanelNode::modeNames[] = {"Normal", "Additive", "Subtractive", nullptr};
void* PanelNode::hints[] = {plx::hintWord(LWXP_HINT_ENTRIES),   plx::hintWord(ModeID),
                            static_cast<void*>(modeNames),      nullptr,
                            plx::hintWord(LWXP_HINT_INCLUDE),   nullptr,
                            static_cast<void*>(plx::QuarnHint), nullptr};

ServerTagInfo panelNodeTags[] = {{"Panel Node", LW_TAG_USERNAME}, {nullptr, 0}};

const bool registered = plx::RegisterXPanelNode<PanelNode, 2, 1>("PanelNode", panelNodeTags);

} // namespace
