// The interface activation of every XPanel server: the host asks for the panel of one
// instance, and the instance builds it and hands its ID back in the interface record.
#pragma once

#include "hostapi/lwxpanel.h"
#include "plx/adaptors.h"
#include "plx/guard.h"
#include "plx/lightwave.h"

namespace plx {

// T derives from XPanelInterface; the record's instance is the pointer T's Create returned.
template <class T>
class XPanelAdaptor {
public:
    XPanelAdaptor() = delete;

    static int Interface(int version, GlobalFunc* global, void* local, void* serverData) {
        if (version < LWINTERFACE_VERSION) {
            return LW_ACTIVATE_BADVERSION;
        }
        if (local == nullptr) {
            return LW_ACTIVATE_OK;
        }
        return guardReported("An exception occured in Xpanel::Interface():",
                             static_cast<int>(LW_ACTIVATE_FAILED), [&] {
                                 SetSuperGlobal(global);
                                 auto* record = static_cast<LWInterface*>(local);
                                 T* object = instanceObject<T>(record->inst);
                                 // No instance: nothing to build a panel for.
                                 return object != nullptr
                                            ? object->Interface(version, record, serverData)
                                            : static_cast<int>(LW_ACTIVATE_OK);
                             });
    }
};

} // namespace plx
