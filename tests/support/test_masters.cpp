// Masters of the test module: small classes on the framework that the tests run through the
// host's master service, as any master of the module would be run.
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>

#include "plx/panel_head.h"
#include "plx/registration.h"
#include "tests/support/test_masters.h"

namespace {

void failIf(const MasterProbe* probe, const char* operation) {
    if (probe != nullptr && probe->throwIn != nullptr &&
        std::strcmp(probe->throwIn, operation) == 0) {
        throw std::runtime_error(std::string(operation) + " failed");
    }
}

void record(MasterProbe* probe, const LWMasterAccess* access, bool textData) {
    if (probe == nullptr || access == nullptr) {
        return;
    }
    if (probe->eventCount < 32) {
        probe->events[probe->eventCount++] = access->eventCode;
    }
    if (textData && access->eventData != nullptr) {
        std::snprintf(probe->lastText, sizeof probe->lastText, "%s",
                      static_cast<const char*>(access->eventData));
    }
}

bool carriesText(int code) {
    return code == LWEVENT_COMMAND || code == LWEVENT_SCENE_LOADED || code == LWEVENT_SCENE_SAVED;
}

// Steered by its probe; its options are an XPanel with the panel head and one button.
class ProbedMaster : public plx::XPanelMasterHandler {
public:
    ProbedMaster(void* priv, void* context, LWError* error)
        : XPanelMasterHandler(priv, context, error), m_probe(static_cast<MasterProbe*>(context)) {
        if (m_probe != nullptr) {
            ++m_probe->constructed;
        }
    }
    ~ProbedMaster() noexcept(false) override {
        if (m_probe != nullptr) {
            ++m_probe->destroyed;
        }
    }

    double Event(const LWMasterAccess* access) override {
        failIf(m_probe, "event");
        record(m_probe, access, access != nullptr && carriesText(access->eventCode));
        return m_probe != nullptr ? m_probe->eventResult : 0.0;
    }
    unsigned int Flags() override {
        failIf(m_probe, "flags");
        return m_probe != nullptr ? m_probe->flags : 0u;
    }

    int Interface(int, LWInterface* local, void*) override {
        static LWXPanelControl controls[] = {plx::logoControl,
                                             plx::addressControl,
                                             {0x9000, "Ping", "vButton"},
                                             {0, nullptr, nullptr}};
        static void* hints[] = {plx::hintWord(LWXP_HINT_INCLUDE), plx::hintWord(0),
                                static_cast<void*>(plx::QuarnHint), plx::hintWord(0)};
        provideViewXPanel(local, controls, nullptr, hints);
        return 0;
    }

private:
    MasterProbe* m_probe;
};

// Overrides nothing a master may.
class PlainMaster : public plx::MasterHandler {
public:
    PlainMaster(void* priv, void* context, LWError* error) : MasterHandler(priv, context, error) {}
};

// Refuses creation with a text.
class RefusingMaster : public plx::MasterHandler {
public:
    RefusingMaster(void* priv, void* context, LWError* error)
        : MasterHandler(priv, context, error) {
        *error = "no masters today";
    }
};

// A classic panel of every control kind the host makes.
class PanelMaster : public plx::LWPanelMasterHandler {
public:
    PanelMaster(void* priv, void* context, LWError* error)
        : LWPanelMasterHandler(priv, context, error), m_probe(static_cast<MasterProbe*>(context)) {}

    unsigned int Flags() override { return LWMASTER_FLAG_COMMANDS; }

    int Options() override {
        failIf(m_probe, "options");
        if (m_probe != nullptr) {
            ++m_probe->options;
        }
        m_panel.create("Test Panel");
        m_panel.setUserData(this);
        m_list = plx::addListBox<PanelMaster>(m_panel, "Rows", 120, 4);
        m_hit = plx::addButton<PanelMaster>(m_panel, "Hit");
        m_export = plx::addSaveButton<PanelMaster>(m_panel, "Export...", 60);
        m_export.placeRightOf(m_hit, 10);
        const int result = m_panel.open(PANF_BLOCKING | PANF_CANCEL);
        if (m_probe != nullptr) {
            m_probe->openResult = result;
        }
        return 0;
    }

    void controlEvent(plx::PanelControl& control) {
        if (m_probe == nullptr) {
            return;
        }
        if (control == m_hit) {
            ++m_probe->hits;
        } else if (control == m_export) {
            std::snprintf(m_probe->exported, sizeof m_probe->exported, "%s",
                          control.getText(CTL_VALUE).c_str());
        }
    }
    int controlCount(plx::PanelControl& control) {
        return control == m_list && m_probe != nullptr ? m_probe->rows : 0;
    }
    const char* controlName(plx::PanelControl& control, int row) {
        if (!(control == m_list)) {
            return "";
        }
        std::snprintf(m_row, sizeof m_row, "row %d\n", row);
        return m_row;
    }

private:
    MasterProbe* m_probe;
    plx::PanelControl m_list;
    plx::PanelControl m_hit;
    plx::PanelControl m_export;
    char m_row[32] = {};
};

ServerTagInfo probedTags[] = {
    {"Probed Master", LW_TAG_USERNAME}, {"Quarn Tests", LW_TAG_COMMANDGROUP}, {nullptr, 0}};
ServerTagInfo plainTags[] = {{"Plain Master", LW_TAG_USERNAME}, {nullptr, 0}};
ServerTagInfo refusingTags[] = {{"Refusing Master", LW_TAG_USERNAME}, {nullptr, 0}};
ServerTagInfo panelTags[] = {{"Panel Master", LW_TAG_USERNAME}, {nullptr, 0}};

const bool registered = [] {
    plx::RegisterXPanelMaster<ProbedMaster>("ProbedMaster", probedTags);
    plx::LWServer::AddPlugin(LWMASTER_HANDLER_CLASS, "PlainMaster",
                             &plx::MasterAdaptor<PlainMaster, LWMASTER_TYPE_SCENE>::Activate,
                             plainTags);
    plx::LWServer::AddPlugin(LWMASTER_HANDLER_CLASS, "RefusingMaster",
                             &plx::MasterAdaptor<RefusingMaster, LWMASTER_TYPE_SCENE>::Activate,
                             refusingTags);
    plx::RegisterLWPanelMaster<PanelMaster>("PanelMaster", panelTags);
    return true;
}();

} // namespace
