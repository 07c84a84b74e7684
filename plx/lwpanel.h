// The host's classic panels ("LWPanelServices"): the owner of one panel, a handle on one of its
// controls, and the interface through which a master owns a panel and hears its controls.
#pragma once

#include <string>

#include "hostapi/lwpanel.h"
#include "plx/globals.h"
#include "plx/master_handler.h"

namespace plx {

template <>
struct GlobalName<LWPanelFuncs> {
    static constexpr const char* value = LWPANEL_SERVICES_GLOBAL;
};

// A control of a panel, by its host handle. It never owns the control: controls go with their
// panel. Two handles are equal when they name the same control.
class PanelControl {
public:
    PanelControl() = default;
    explicit PanelControl(LWControl* control) : m_control(control) {}

    LWControl* handle() const { return m_control; }
    bool exists() const { return m_control != nullptr; }
    bool operator==(const PanelControl& other) const { return m_control == other.m_control; }

    // Attribute access through the control's own functions. Without a control (or without
    // its functions) a get answers 0, null or an empty text and a set does nothing.
    int getInt(int tag) const;
    void setInt(int tag, int value) const;
    void* getPointer(int tag) const;
    void setPointer(int tag, void* value) const;
    // The host writes into a fresh copy of seed, sized to the seed and its terminator, or of
    // 2048 bytes for an empty seed; the answer is read up to its terminator.
    std::string getText(int tag, const std::string& seed = std::string()) const;

    int left() const { return getInt(CTL_X); }
    int top() const { return getInt(CTL_Y); }
    int width() const { return getInt(CTL_W); }
    void setLeft(int x) const { setInt(CTL_X, x); }
    void setTop(int y) const { setInt(CTL_Y, y); }

    // On the row of other, gap pixels right of it.
    void placeRightOf(const PanelControl& other, int gap) const;

    // The panel that holds the control, or null.
    LWPanelID panel() const { return getPointer(CTL_PANEL); }

    static constexpr int emptySeedBuffer = 2048;

private:
    LWControl* m_control = nullptr;
};

// One host panel. Holds "LWPanelServices" while it lives. Only the object that created a
// panel destroys it; a copy, or a wrapper around a panel handle from elsewhere, never does.
class LWPanel : public GlobalBase<LWPanelFuncs> {
public:
    LWPanel() = default;
    // Wraps a panel that belongs to someone else.
    explicit LWPanel(LWPanelID foreign) : m_panel(foreign) {}
    LWPanel(const LWPanel& other)
        : GlobalBase(other), m_panel(other.m_panel), m_title(other.m_title) {}
    // Takes the handle and the title, not the ownership; a panel this object owned goes first.
    LWPanel& operator=(const LWPanel& other);
    ~LWPanel() override;

    LWPanelID id() const { return m_panel; }
    bool owned() const { return m_owned; }
    bool exists() const { return m_panel != nullptr; }
    const std::string& title() const { return m_title; }

    // Creates a panel with this title and owns it; a panel this object owned goes first.
    void create(const std::string& title);
    // Destroys the panel if this object owns it, and lets go of the handle.
    void destroy();

    void setUserData(void* data) const;
    void* userData() const;
    // Adds a control of a kind the host knows ("ButtonControl", "ListBoxControl", ...).
    PanelControl addControl(const char* kind, LWPanControlDesc* desc, const char* label) const;
    // With PANF_BLOCKING, returns when the user closed the panel. Answers the host's result,
    // 0 without a panel.
    int open(int flags) const;
    void draw(int mode) const;
    void close() const;

private:
    const LWPanelFuncs* table() const { return getGlobal(); }

    LWPanelID m_panel = nullptr;
    bool m_owned = false;
    std::string m_title;
};

// Panel-level hooks. The layer hands none of them to the host; an owner that wires them
// itself gets these defaults, which do nothing.
class LWPanelCallbacks {
public:
    virtual void panelDraw(const LWPanel&, int /*mode*/) {}
    virtual void panelActivate(const LWPanel&) {}
    virtual void panelOpen(const LWPanel&) {}
    virtual void panelClose(const LWPanel&) {}
    virtual int panelKeyDown(const LWPanel&, unsigned short /*key*/) { return 0; }
    virtual int panelKeyUp(const LWPanel&, unsigned short /*key*/) { return 0; }
    virtual void panelMouseButton(const LWPanel&, int, int, int) {}
    virtual void panelMouseMove(const LWPanel&, int, int, int) {}

protected:
    LWPanelCallbacks() = default;
    LWPanelCallbacks(const LWPanelCallbacks&) = default;
    LWPanelCallbacks& operator=(const LWPanelCallbacks&) = default;
    ~LWPanelCallbacks() = default;
};

// An object with a classic panel.
class LWPanelInterface : private LWPanelCallbacks {
public:
    LWPanelInterface() = default;
    LWPanelInterface(const LWPanelInterface&) = default;
    LWPanelInterface& operator=(const LWPanelInterface&) = default;
    // May throw, like the instance it is part of.
    virtual ~LWPanelInterface() noexcept(false) = default;

    // The user opened the object's options, from the interface thread. Default: nothing,
    // answers 0.
    virtual int Options() { return 0; }

    const LWPanel& panel() const { return m_panel; }

protected:
    LWPanel m_panel;
};

// A master with a classic panel for its options.
class LWPanelMasterHandler : public MasterHandler, public LWPanelInterface {
public:
    LWPanelMasterHandler(void* priv, void* context, LWError* error)
        : MasterHandler(priv, context, error) {}
    LWPanelMasterHandler(const LWPanelMasterHandler&) = default;
    LWPanelMasterHandler& operator=(const LWPanelMasterHandler&) = default;
    ~LWPanelMasterHandler() noexcept(false) override = default;
};

} // namespace plx
