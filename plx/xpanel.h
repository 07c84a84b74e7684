// The host's XPanel service: the accessor of its functions, the wrapper of one panel, and the
// interface through which an object receives every panel callback as a virtual operation.
#pragma once

#include <cstdint>

#include "hostapi/lwxpanel.h"
#include "plx/globals.h"

namespace plx {

template <>
struct GlobalName<LWXPanelFuncs> {
    static constexpr const char* value = LWXPANEL_GLOBAL;
};

// Holds "LWXPanel" while it lives.
class XPanelFuncs : public GlobalBase<LWXPanelFuncs> {};

// One host panel. An owning wrapper destroys its panel when it goes; a temporary, non-owning
// wrapper around a panel ID the host passed in reaches that panel's functions.
class XPanel : private XPanelFuncs {
public:
    XPanel() = default;
    explicit XPanel(LWXPanelID panel) : m_panel(panel) {}
    XPanel(const XPanel&) = delete;
    XPanel& operator=(const XPanel&) = delete;
    ~XPanel() override;

    LWXPanelID id() const { return m_panel; }
    bool owned() const { return m_owned; }
    bool exists() const { return m_panel != nullptr; }

    // Creates a panel of the given type from the control table; the wrapper destroys it later
    // when owned is set. A panel the wrapper owned before is destroyed first.
    void create(int type, LWXPanelControl* controls, bool owned);
    // Lets go of the panel without destroying it (the host already did).
    void forget() {
        m_panel = nullptr;
        m_owned = false;
    }

    // The host's functions on this panel; each does nothing without a panel or a host table.
    void describe(LWXPanelDataDesc* data, LWXpGetFunc* get, LWXpSetFunc* set) const;
    void hint(unsigned int id, void** hints) const;
    void* getData(unsigned int id) const;
    void setData(unsigned int id, void* data) const;
    void viewInstance(void* instance) const;
    void viewRefresh() const;

    // The host's draw-function table, or null.
    LWXPDrawFuncs* drawFuncs() const;

private:
    const LWXPanelFuncs* table() const { return getGlobal(); }

    LWXPanelID m_panel = nullptr;
    bool m_owned = false;
};

// The drawing context of one ControlDraw call.
struct XPDrawArea {
    LWXPDrAreaID area;
    LWXPDrawFuncs* drawFuncs;
    int width;
    int height;
};

class XPanelInterface {
public:
    XPanelInterface() = default;
    // A panel stays with its own instance: a copy starts without one, and assignment keeps it.
    XPanelInterface(const XPanelInterface&) {}
    XPanelInterface& operator=(const XPanelInterface&) { return *this; }

    // The value a control shows, from the interface thread: a pointer to an int for "integer"
    // data, the parameter's host ID for animatable data. Default: null (no value).
    virtual void* DataGet(unsigned int id);
    // The user set a value, from the interface thread; answers the host's refresh code.
    // Default: 0.
    virtual int DataSet(unsigned int id, void* value);
    // A button of the object's own hint list was clicked, from the interface thread. Default:
    // nothing.
    virtual void ButtonClick(unsigned int id);
    // A control changed (event 1 dragging, 2 value set, 3 control hit, ...), from the
    // interface thread. Default: nothing.
    virtual void ChangeNotify(void* panel, unsigned int controlId, unsigned int valueId, int event);
    // The host destroyed the panel, from the interface thread. Default: forgets it.
    virtual void PanelDestroyNotify();
    // A custom-drawn control of the object's own hint list needs drawing, from the interface
    // thread. Default: nothing.
    virtual void ControlDraw(unsigned int id, XPDrawArea& area);
    // The user zoomed into a control of the object's own hint list, from the interface
    // thread. Default: nothing.
    virtual void ControlZoom(unsigned int id, int x, int y, int* region, int clickCount);
    // Builds the object's view panel from its tables; see the source for the steps.
    virtual void CreateViewXPanel(LWXPanelControl* controls, LWXPanelDataDesc* data, void** hints,
                                  bool owned);
    // Destroys the panel if the object owns it. May throw, like the instance it is part of.
    virtual ~XPanelInterface() noexcept(false) = default;
    // The host asks for the object's panel (interface activation), from the interface thread:
    // the server builds its panel on the first call and hands the panel ID back in the
    // record. Default: builds none, answers 0.
    virtual int Interface(int version, LWInterface* local, void* serverData);

    LWXPanelID panelID() const { return m_panel.id(); }

    // What a server's Interface does: builds its view panel on the first call (not owned, as
    // every node's) and hands the panel ID back in the record. True when this call built it.
    bool provideViewXPanel(LWInterface* local, LWXPanelControl* controls, LWXPanelDataDesc* data,
                           void** hints);

    // The host's callbacks. Each reaches the object from the instance or the panel's own data
    // and does nothing when there is none.
    static void* CB_DataGet(void* instance, unsigned int id);
    static int CB_DataSet(void* instance, unsigned int id, void* value);
    static void LWXPanelChangeNotifyFunc(LWXPanelID panel, unsigned int controlId,
                                         unsigned int valueId, int event);
    static void LWXPanelDestroyNotifyFunc(void* data);
    static void LWXPanelBtnClickFunc(LWXPanelID panel, int controlId);
    static void LWXPanelControlDrawFunc(LWXPanelID panel, unsigned int controlId, LWXPDrAreaID area,
                                        int width, int height);
    static void LWXPanelControlZoomFunc(LWXPanelID panel, unsigned int controlId, int x, int y,
                                        int* region, int clickCount);

    // The one conversion from what the host hands back to the object.
    static XPanelInterface* fromInstance(void* instance) {
        return static_cast<XPanelInterface*>(instance);
    }
    static XPanelInterface* fromPanel(LWXPanelID panel);

protected:
    XPanel m_panel;
};

// A word of a hint list: a tag, a control ID or a number.
inline void* hintWord(long long value) {
    return reinterpret_cast<void*>(static_cast<std::intptr_t>(value));
}

// A word of a hint list holding a function.
template <class Function>
void* hintFunction(Function* function) {
    return reinterpret_cast<void*>(function);
}

} // namespace plx
