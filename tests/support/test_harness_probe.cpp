// The harness probe of the test module: a server of a handler class the host knows no layout
// of, with a panel of its own, that reports what its activation found in the host's record and
// whether its panel's destroy notification came before its instance went.
#include <cstring>

#include "plx/adaptors.h"
#include "plx/export.h"
#include "plx/handlers.h"
#include "plx/server.h"
#include "plx/xpanel.h"
#include "plx/xpanel_adaptor.h"
#include "tests/support/test_handler.h"
#include "tests/support/test_harness.h"

namespace {

HarnessWatch* watch = nullptr;
void** watchedRecord = nullptr;
LWInstanceFuncs* watchedTable = nullptr;

void noted(char what) {
    if (watch != nullptr) {
        const std::size_t length = std::strlen(watch->order);
        if (length + 1 < sizeof watch->order) {
            watch->order[length] = what;
        }
    }
}

enum : unsigned int { ResetID = 0x9100 };

LWXPanelControl controls[] = {{ResetID, "Reset", "vButton"}, {0, nullptr, nullptr}};
LWXPanelDataDesc data[] = {{0, nullptr, nullptr}};

class HarnessProbe : public plx::InstanceHandler, public plx::XPanelInterface {
public:
    HarnessProbe(void*, void*, LWError*) { m_hostClassName = TEST_HANDLER_CLASS; }
    ~HarnessProbe() noexcept(false) override {
        if (watch != nullptr && watchedRecord != nullptr) {
            watch->recordKept = watchedRecord[0] == watchedTable ? 1 : 0;
        }
        noted('d');
    }

    int Interface(int, LWInterface* local, void*) override {
        if (panelID() == nullptr) {
            // Owned: the instance destroys a panel the host has not, and hears when the host
            // destroys it first.
            CreateViewXPanel(controls, data, nullptr, true);
        }
        local->panel = panelID();
        return 0;
    }

    void PanelDestroyNotify() override {
        noted('p');
        XPanelInterface::PanelDestroyNotify();
    }
};

int activateProbe(int version, GlobalFunc* global, void* local, void*) {
    if (version != 1) {
        return LW_ACTIVATE_BADVERSION;
    }
    plx::SetSuperGlobal(global);
    auto* record = static_cast<TestHandlerRecord*>(local);
    if (record == nullptr) {
        return LW_ACTIVATE_OK;
    }
    plx::InstanceAdaptor<HarnessProbe>::fill(record->inst);
    if (watch != nullptr) {
        void** slots = static_cast<void**>(local);
        ++watch->activations;
        watch->itemTable = slots[1] != nullptr ? 1 : 0;
        watch->nullSlots = 0;
        for (int slot = 2; slot < HARNESS_RECORD_SLOTS; ++slot) {
            watch->nullSlots += slots[slot] == nullptr ? 1 : 0;
        }
        // A class of its own may fill its whole record.
        slots[HARNESS_RECORD_SLOTS - 1] = nullptr;
        watchedRecord = slots;
        watchedTable = record->inst;
    }
    return LW_ACTIVATE_OK;
}

ServerTagInfo tags[] = {{"Harness Probe", LW_TAG_USERNAME}, {nullptr, 0}};

const bool registered = [] {
    plx::LWServer::AddPlugin(TEST_HANDLER_CLASS, "HarnessProbe", &activateProbe, tags);
    plx::LWServer::AddPlugin(TEST_INTERFACE_CLASS, "HarnessProbe",
                             &plx::XPanelAdaptor<HarnessProbe>::Interface, tags);
    return true;
}();

} // namespace

extern "C" QUARN_EXPORT void quarn_test_harness_watch(HarnessWatch* watching) {
    watch = watching;
    watchedRecord = nullptr;
    watchedTable = nullptr;
}
