// The interface activation of a master with a classic panel, and the static control callbacks
// that lead from a control of its panel back to the owning object through the panel's user
// data.
#pragma once

#include <type_traits>

#include "hostapi/lwxpanel.h"
#include "plx/adaptors.h"
#include "plx/guard.h"
#include "plx/lightwave.h"
#include "plx/lwpanel.h"

namespace plx {

// The owner of the panel that holds control: the panel's user data, or null when the control,
// its panel or the user data is missing. The owner stores itself as a T* (see Options).
template <class T>
T* getEventHandler(const PanelControl& control) {
    if (!control.exists()) {
        return nullptr;
    }
    LWPanelID panel = control.panel();
    if (panel == nullptr) {
        return nullptr;
    }
    // Never destroys the panel: it only wraps the handle.
    const LWPanel holder(panel);
    return static_cast<T*>(holder.userData());
}

// T provides controlEvent, controlCount and controlName.
template <class T>
class PanelControlAdaptor {
public:
    PanelControlAdaptor() = delete;

    // A list's functions receive only its user data, which holds the list's own handle.
    static int cb_Count(void* userData) {
        return guardReported("An exception occured in LWPanel::controlCount():", 0, [&] {
            PanelControl control(static_cast<LWControl*>(userData));
            T* owner = getEventHandler<T>(control);
            return owner != nullptr ? owner->controlCount(control) : 0;
        });
    }

    static const char* cb_Name(void* userData, int row) {
        return guardReported(
            "An exception occured in LWPanel::controlName():", "", [&]() -> const char* {
                PanelControl control(static_cast<LWControl*>(userData));
                T* owner = getEventHandler<T>(control);
                const char* name = owner != nullptr ? owner->controlName(control, row) : nullptr;
                return name != nullptr ? name : "";
            });
    }

    static void cb_Event(LWControl* fired, void*) {
        guardReported("An exception occured in LWPanel::controlEvent():", [&] {
            PanelControl control(fired);
            if (T* owner = getEventHandler<T>(control)) {
                owner->controlEvent(control);
            }
        });
    }
};

// Adds controls to panel whose callbacks reach T; the panel's user data must hold the owner
// before any of them fires.
template <class T>
PanelControl addListBox(const LWPanel& panel, const char* label, int width, int visibleRows) {
    LWPanControlDesc desc{};
    desc.listbox = {LWT_LISTBOX,
                    width,
                    visibleRows,
                    0,
                    &PanelControlAdaptor<T>::cb_Count,
                    &PanelControlAdaptor<T>::cb_Name};
    PanelControl list = panel.addControl("ListBoxControl", &desc, label);
    // List functions get only the user data: the list's own handle leads back to the owner.
    list.setPointer(CTL_USERDATA, list.handle());
    return list;
}

template <class T>
PanelControl addButton(const LWPanel& panel, const char* label) {
    LWPanControlDesc desc{};
    desc.integer = {LWT_INTEGER, 0};
    PanelControl button = panel.addControl("ButtonControl", &desc, label);
    button.setPointer(CTL_EVENT, reinterpret_cast<void*>(&PanelControlAdaptor<T>::cb_Event));
    return button;
}

template <class T>
PanelControl addSaveButton(const LWPanel& panel, const char* label, int width) {
    LWPanControlDesc desc{};
    desc.string = {LWT_STRING, width};
    PanelControl button = panel.addControl("SaveButtonControl", &desc, label);
    button.setPointer(CTL_EVENT, reinterpret_cast<void*>(&PanelControlAdaptor<T>::cb_Event));
    return button;
}

// T derives from LWPanelInterface and from MasterHandler (the record's instance is the pointer
// T's Create returned).
template <class T>
class LWPanelAdaptor {
    static_assert(std::is_base_of_v<LWPanelInterface, T>, "a panel owner derives LWPanelInterface");

public:
    LWPanelAdaptor() = delete;

    // Registered for "MasterInterface": the host gets no panel, only the options callback,
    // and opens the panel by calling it.
    static int Interface(int version, GlobalFunc* global, void* local, void*) {
        if (version < LWINTERFACE_VERSION) {
            return LW_ACTIVATE_BADVERSION;
        }
        if (local == nullptr) {
            return LW_ACTIVATE_OK;
        }
        return guardReported("An exception occured in LWPanel::Activate():",
                             static_cast<int>(LW_ACTIVATE_FAILED), [&] {
                                 SetSuperGlobal(global);
                                 auto* record = static_cast<LWInterface*>(local);
                                 record->panel = nullptr;
                                 record->options = &OptionsCallback;
                                 record->command = nullptr;
                                 return static_cast<int>(LW_ACTIVATE_OK);
                             });
    }

    // The object's Options and its answer. Guarded like every callback, although a panel's
    // work seldom throws: what escapes becomes a host error message and the answer 0.
    static int Options(void* instance) {
        return guardReported("An exception occured in LWPanel::Options():", 0, [&] {
            T* owner = instanceObject<T>(instance);
            return owner != nullptr ? owner->Options() : 0;
        });
    }

    // What the interface record holds: the record's options answer an error text, null when
    // the object's Options answered 0.
    static LWError OptionsCallback(LWInstance instance) {
        return Options(instance) == 0 ? nullptr : "the options panel could not be shown";
    }
};

} // namespace plx
