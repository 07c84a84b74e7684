// Masters: the base class of every master server, the master with an XPanel for its options,
// and the activation that binds a master class to the host's master record.
#pragma once

#include <stdexcept>
#include <type_traits>

#include "hostapi/lwmaster.h"
#include "plx/adaptors.h"
#include "plx/guard.h"
#include "plx/handlers.h"
#include "plx/lightwave.h"
#include "plx/xpanel.h"

namespace plx {

class MasterHandler : public InstanceHandler, public ItemHandler {
public:
    // The host's create arguments; a master keeps none of them.
    MasterHandler(void*, void*, LWError*) { m_hostClassName = LWMASTER_HANDLER_CLASS; }
    MasterHandler(const MasterHandler&) = default;
    MasterHandler& operator=(const MasterHandler&) = default;
    ~MasterHandler() noexcept(false) override = default;

    // An event the master's flags asked for, from the interface thread. Default: nothing,
    // answers 0.
    virtual double Event(const LWMasterAccess*) { return 0.0; }
    // Which events the master wants besides commands (LWMASTER_FLAG_...), asked by the host
    // from the interface thread. Default: 0.
    virtual unsigned int Flags() { return 0; }
};

// A master whose options panel is an XPanel: it builds the panel in its Interface.
class XPanelMasterHandler : public MasterHandler, public XPanelInterface {
public:
    XPanelMasterHandler(void* priv, void* context, LWError* error)
        : MasterHandler(priv, context, error) {}
    XPanelMasterHandler& operator=(const XPanelMasterHandler& other) {
        MasterHandler::operator=(other);
        XPanelInterface::operator=(other);
        return *this;
    }
    ~XPanelMasterHandler() noexcept(false) override = default;
};

// Type: the master type written into the activation record.
template <class T, int Type>
class MasterAdaptor {
    static_assert(std::is_base_of_v<MasterHandler, T>, "a master class derives from MasterHandler");

public:
    MasterAdaptor() = delete;

    // Registered for "MasterHandler". A version other than 4 is refused before anything is
    // touched; an absent table is left alone.
    static int Activate(int version, GlobalFunc* global, void* local, void*) {
        if (version != LWMASTER_VERSION) {
            return LW_ACTIVATE_BADVERSION;
        }
        return guardReported("An exception occured in MasterAdaptor::Activate():",
                             static_cast<int>(LW_ACTIVATE_FAILED), [&] {
                                 SetSuperGlobal(global);
                                 if (local == nullptr) {
                                     throw std::invalid_argument("no activation record");
                                 }
                                 auto* record = static_cast<LWMasterHandler*>(local);
                                 InstanceAdaptor<T>::fill(record->inst);
                                 ItemAdaptor<T>::fill(record->item);
                                 record->type = Type;
                                 record->event = &Event;
                                 record->flags = &Flags;
                                 return static_cast<int>(LW_ACTIVATE_OK);
                             });
    }

    static double Event(LWInstance instance, const LWMasterAccess* access) {
        return guardReported("An exception occured in MasterAdaptor::Event():", 0.0, [&] {
            T* master = instanceObject<T>(instance);
            return master != nullptr ? master->Event(access) : 0.0;
        });
    }

    static unsigned int Flags(LWInstance instance) {
        return guardReported("An exception occured in MasterAdaptor::Flags():", 0u, [&] {
            T* master = instanceObject<T>(instance);
            return master != nullptr ? master->Flags() : 0u;
        });
    }
};

} // namespace plx
