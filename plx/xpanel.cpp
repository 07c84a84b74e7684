#include "plx/xpanel.h"

#include "plx/guard.h"

namespace plx {

XPanel::~XPanel() {
    if (m_owned && m_panel != nullptr && table() != nullptr) {
        table()->destroy(m_panel);
    }
    m_panel = nullptr;
}

void XPanel::create(int type, LWXPanelControl* controls, bool owned) {
    if (m_owned && m_panel != nullptr && table() != nullptr) {
        table()->destroy(m_panel);
    }
    m_panel = table() != nullptr ? table()->create(type, controls) : nullptr;
    m_owned = owned;
}

void XPanel::describe(LWXPanelDataDesc* data, LWXpGetFunc* get, LWXpSetFunc* set) const {
    if (m_panel != nullptr && table() != nullptr) {
        table()->describe(m_panel, data, get, set);
    }
}

void XPanel::hint(unsigned int id, void** hints) const {
    if (m_panel != nullptr && table() != nullptr) {
        table()->hint(m_panel, id, hints);
    }
}

void* XPanel::getData(unsigned int id) const {
    return m_panel != nullptr && table() != nullptr ? table()->getData(m_panel, id) : nullptr;
}

void XPanel::setData(unsigned int id, void* data) const {
    if (m_panel != nullptr && table() != nullptr) {
        table()->setData(m_panel, id, data);
    }
}

void XPanel::viewInstance(void* instance) const {
    if (m_panel != nullptr && table() != nullptr) {
        table()->viewInst(m_panel, instance);
    }
}

void XPanel::viewRefresh() const {
    if (m_panel != nullptr && table() != nullptr) {
        table()->viewRefresh(m_panel);
    }
}

LWXPDrawFuncs* XPanel::drawFuncs() const {
    return table() != nullptr ? table()->drawf : nullptr;
}

void* XPanelInterface::DataGet(unsigned int) {
    return nullptr;
}

int XPanelInterface::DataSet(unsigned int, void*) {
    return 0;
}

void XPanelInterface::ButtonClick(unsigned int) {}

void XPanelInterface::ChangeNotify(void*, unsigned int, unsigned int, int) {}

void XPanelInterface::PanelDestroyNotify() {
    m_panel.forget();
}

void XPanelInterface::ControlDraw(unsigned int, XPDrawArea&) {}

void XPanelInterface::ControlZoom(unsigned int, int, int, int*, int) {}

int XPanelInterface::Interface(int, LWInterface*, void*) {
    return 0;
}

bool XPanelInterface::provideViewXPanel(LWInterface* local, LWXPanelControl* controls,
                                        LWXPanelDataDesc* data, void** hints) {
    const bool building = !m_panel.exists();
    if (building) {
        CreateViewXPanel(controls, data, hints, false);
    }
    if (local != nullptr) {
        local->panel = m_panel.id();
    }
    return building;
}

void XPanelInterface::CreateViewXPanel(LWXPanelControl* controls, LWXPanelDataDesc* data,
                                       void** hints, bool owned) {
    m_panel.create(LWXP_PANEL_VIEW, controls, owned);
    if (!m_panel.exists()) {
        return;
    }
    void* self = this;
    m_panel.describe(data, &CB_DataGet, &CB_DataSet);
    m_panel.viewInstance(self);
    // The panel's own data leads the static callbacks back to this object.
    m_panel.setData(0, self);
    if (hints != nullptr) {
        m_panel.hint(0, hints);
    }
    void* changeHints[] = {hintWord(LWXP_HINT_CHANGE_NOTIFY),
                           hintFunction(&LWXPanelChangeNotifyFunc), hintWord(0)};
    m_panel.hint(0, changeHints);
    if (owned) {
        // The notification carries this object, so that it forgets a panel the host destroyed
        // and never destroys it a second time.
        void* destroyHints[] = {hintWord(LWXP_HINT_DESTROY_NOTIFY),
                                hintFunction(&LWXPanelDestroyNotifyFunc), self, hintWord(0)};
        m_panel.hint(0, destroyHints);
    }
}

XPanelInterface* XPanelInterface::fromPanel(LWXPanelID panel) {
    if (panel == nullptr) {
        return nullptr;
    }
    return fromInstance(XPanel(panel).getData(0));
}

void* XPanelInterface::CB_DataGet(void* instance, unsigned int id) {
    return guardReported("An exception occured in Xpanel::DataGet():", static_cast<void*>(nullptr),
                         [&]() -> void* {
                             XPanelInterface* object = fromInstance(instance);
                             return object != nullptr ? object->DataGet(id) : nullptr;
                         });
}

int XPanelInterface::CB_DataSet(void* instance, unsigned int id, void* value) {
    return guardReported("An exception occured in Xpanel::DataSet():", 0, [&] {
        XPanelInterface* object = fromInstance(instance);
        return object != nullptr ? object->DataSet(id, value) : 0;
    });
}

void XPanelInterface::LWXPanelChangeNotifyFunc(LWXPanelID panel, unsigned int controlId,
                                               unsigned int valueId, int event) {
    guardReported("An exception occured in Xpanel::ChangeNotify():", [&] {
        if (XPanelInterface* object = fromPanel(panel)) {
            object->ChangeNotify(panel, controlId, valueId, event);
        }
    });
}

void XPanelInterface::LWXPanelDestroyNotifyFunc(void* data) {
    guardReported("An exception occured in Xpanel::PanelDestroyNotify():", [&] {
        if (XPanelInterface* object = fromInstance(data)) {
            object->PanelDestroyNotify();
        }
    });
}

void XPanelInterface::LWXPanelBtnClickFunc(LWXPanelID panel, int controlId) {
    guardReported("An exception occured in Xpanel::ButtonClick():", [&] {
        if (XPanelInterface* object = fromPanel(panel)) {
            object->ButtonClick(static_cast<unsigned int>(controlId));
        }
    });
}

void XPanelInterface::LWXPanelControlDrawFunc(LWXPanelID panel, unsigned int controlId,
                                              LWXPDrAreaID area, int width, int height) {
    guardReported("An exception occured in Xpanel::ControlDraw():", [&] {
        if (XPanelInterface* object = fromPanel(panel)) {
            XPDrawArea drawArea{area, XPanel(panel).drawFuncs(), width, height};
            object->ControlDraw(controlId, drawArea);
        }
    });
}

void XPanelInterface::LWXPanelControlZoomFunc(LWXPanelID panel, unsigned int controlId, int x,
                                              int y, int* region, int clickCount) {
    guardReported("An exception occured in Xpanel::ControlZoom():", [&] {
        if (XPanelInterface* object = fromPanel(panel)) {
            object->ControlZoom(controlId, x, y, region, clickCount);
        }
    });
}

} // namespace plx
