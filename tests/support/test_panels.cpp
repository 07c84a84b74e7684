// Panel servers of the test module: instances with an XPanel of every kind of control, built
// and driven through the host's interface activation, as the module's nodes are.
#include <cstdio>
#include <stdexcept>
#include <string>

#include "platform/opened_addresses.h"
#include "plx/adaptors.h"
#include "plx/export.h"
#include "plx/handlers.h"
#include "plx/panel_head.h"
#include "plx/server.h"
#include "plx/xpanel.h"
#include "plx/xpanel_adaptor.h"
#include "tests/support/test_handler.h"
#include "tests/support/test_panels.h"

namespace {

enum : unsigned int {
    CountID = 0x9000,
    ModeID,
    EnabledID,
    ScaleID,
    AmountID,
    TintID,
    OpacityID,
    ConnectedID,
    ResetID,
};

LWXPanelControl controls[] = {
    plx::logoControl,
    plx::addressControl,
    {CountID, "Count", "integer"},
    {ModeID, "Mode", "iPopChoice"},
    {EnabledID, "Enabled", "iBoolean"},
    {ScaleID, "Scale", "float"},
    {AmountID, "Amount", "percent"},
    {TintID, "Tint", "color"},
    {OpacityID, "Opacity", "percent-env"},
    {ConnectedID, "Connected", "float"},
    {ResetID, "Reset", "vButton"},
    {0, nullptr, nullptr},
};

LWXPanelDataDesc data[] = {
    {CountID, "Count", "integer"},
    {ModeID, "Mode", "integer"},
    {EnabledID, "Enabled", "integer"},
    {ScaleID, "Scale", "float"},
    {AmountID, "Amount", "float"},
    {TintID, "Tint", "color"},
    {OpacityID, "Opacity", "float-env"},
    {ConnectedID, "Connected", "float"},
    {0, nullptr, nullptr},
};

const char* modes[] = {"Normal", "Additive", "Multiply", nullptr};

// A panel of every kind of control, values in members; the opacity stands for an animatable
// parameter, and "Connected" for a value whose input is connected (it shows none).
class PanelServer : public plx::InstanceHandler, public plx::XPanelInterface {
public:
    PanelServer(void*, void* context, LWError*) : m_probe(static_cast<PanelProbe*>(context)) {
        m_hostClassName = TEST_HANDLER_CLASS;
    }

    int Interface(int, LWInterface* local, void*) override {
        if (m_probe != nullptr) {
            ++m_probe->interfaceCalls;
            if (m_probe->interfaceThrows != nullptr) {
                throw std::runtime_error(m_probe->interfaceThrows);
            }
        }
        if (panelID() == nullptr) {
            static void* hints[] = {
                plx::hintWord(LWXP_HINT_ENTRIES),
                plx::hintWord(ModeID),
                static_cast<void*>(modes),
                plx::hintWord(0),
                plx::hintWord(LWXP_HINT_BUTTON_CLICK),
                plx::hintWord(ResetID),
                plx::hintFunction(&LWXPanelBtnClickFunc),
                plx::hintWord(LWXP_HINT_DIVIDER_ADD),
                plx::hintWord(TintID),
                plx::hintWord(0),
                plx::hintWord(LWXP_HINT_INCLUDE),
                plx::hintWord(0),
                static_cast<void*>(plx::QuarnHint),
                plx::hintWord(0),
            };
            CreateViewXPanel(controls, data, hints, m_probe != nullptr && m_probe->ownsPanel != 0);
        }
        local->panel = panelID();
        return 0;
    }

    void* DataGet(unsigned int id) override {
        switch (id) {
        case CountID:
            return &m_count;
        case ModeID:
            return &m_mode;
        case EnabledID:
            return &m_enabled;
        case ScaleID:
            return &m_scale;
        case AmountID:
            return &m_amount;
        case TintID:
            return m_tint;
        case OpacityID:
            return &m_opacity; // stands for the parameter's host ID
        default:
            return nullptr;
        }
    }

    int DataSet(unsigned int id, void* value) override {
        switch (id) {
        case CountID:
            m_count = *static_cast<int*>(value);
            break;
        case ModeID:
            m_mode = *static_cast<int*>(value);
            break;
        case EnabledID:
            m_enabled = *static_cast<int*>(value);
            break;
        case ScaleID:
            m_scale = *static_cast<double*>(value);
            break;
        case AmountID:
            m_amount = *static_cast<double*>(value);
            break;
        case TintID:
            for (int i = 0; i < 3; ++i) {
                m_tint[i] = static_cast<double*>(value)[i];
            }
            break;
        default:
            return 0;
        }
        return 1;
    }

    void ButtonClick(unsigned int id) override {
        if (m_probe != nullptr) {
            ++m_probe->buttonClicks;
        }
        if (id == ResetID) {
            m_count = 0;
        }
    }

    void ChangeNotify(void*, unsigned int controlId, unsigned int valueId, int event) override {
        if (m_probe != nullptr && m_probe->eventCount < 16) {
            m_probe->events[m_probe->eventCount++] = PanelEvent{controlId, valueId, event};
        }
    }

    void PanelDestroyNotify() override {
        if (m_probe != nullptr) {
            ++m_probe->destroyNotifications;
        }
        XPanelInterface::PanelDestroyNotify();
    }

private:
    PanelProbe* m_probe;
    int m_count = 3;
    int m_mode = 1;
    int m_enabled = 1;
    double m_scale = 2.5;
    double m_amount = 0.25;
    double m_tint[3] = {0.1, 0.2, 0.3};
    double m_opacity = 0.5;
};

// Keeps the framework's default interface: no panel.
class BarePanelServer : public plx::InstanceHandler, public plx::XPanelInterface {
public:
    BarePanelServer(void*, void*, LWError*) {}
};

template <class T>
int activateHandler(int version, GlobalFunc* global, void* local, void*) {
    if (version != 1) {
        return LW_ACTIVATE_BADVERSION;
    }
    plx::SetSuperGlobal(global);
    if (auto* record = static_cast<TestHandlerRecord*>(local)) {
        plx::InstanceAdaptor<T>::fill(record->inst);
    }
    return LW_ACTIVATE_OK;
}

ServerTagInfo panelTags[] = {{"Panel Server", LW_TAG_USERNAME}, {nullptr, 0}};
ServerTagInfo bareTags[] = {{"Bare Panel", LW_TAG_USERNAME}, {nullptr, 0}};

const bool registered = [] {
    plx::LWServer::AddPlugin(TEST_HANDLER_CLASS, "PanelServer", &activateHandler<PanelServer>,
                             panelTags);
    plx::LWServer::AddPlugin(TEST_INTERFACE_CLASS, "PanelServer",
                             &plx::XPanelAdaptor<PanelServer>::Interface, panelTags);
    plx::LWServer::AddPlugin(TEST_HANDLER_CLASS, "BarePanel", &activateHandler<BarePanelServer>,
                             bareTags);
    plx::LWServer::AddPlugin(TEST_INTERFACE_CLASS, "BarePanel",
                             &plx::XPanelAdaptor<BarePanelServer>::Interface, bareTags);
    return true;
}();

void copy(char* target, std::size_t size, const std::string& text) {
    std::snprintf(target, size, "%s", text.c_str());
}

} // namespace

extern "C" QUARN_EXPORT void quarn_test_opened_address(OpenedAddressProbe* probe) {
    if (probe == nullptr) {
        return;
    }
    const std::vector<platform::OpenedAddress> opened = platform::openedAddresses();
    *probe = OpenedAddressProbe{};
    probe->count = static_cast<int>(opened.size());
    if (opened.empty()) {
        return;
    }
    const platform::OpenedAddress& last = opened.back();
    copy(probe->opener, sizeof probe->opener, last.opener);
    copy(probe->operation, sizeof probe->operation, last.operation);
    copy(probe->address, sizeof probe->address, last.address);
    copy(probe->directory, sizeof probe->directory, last.directory);
    probe->show = last.show;
}
