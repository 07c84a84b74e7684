// The static callbacks of the host's instance, item and render tables. Each converts the
// host's instance pointer to the server object once and calls one virtual operation, inside
// the guard.
#pragma once

#include <new>

#include "hostapi/lwhandler.h"
#include "plx/guard.h"
#include "plx/lightwave.h"
#include "plx/storage.h"

namespace plx {

// The one conversion from the host's instance pointer to the object Create made.
template <class T>
T* instanceObject(LWInstance instance) noexcept {
    return static_cast<T*>(instance);
}

template <class T>
class InstanceAdaptor {
public:
    InstanceAdaptor() = delete;

    // The message of the last constructor that threw, handed to the host as the creation error.
    static inline ErrorText error;

    static LWInstance Create(void* priv, void* context, LWError* errorSlot) {
        return guard(
            [&]() -> LWInstance {
                LWError refusal = "";
                T* object = new T(priv, context, &refusal);
                if (refusal != nullptr && refusal[0] != '\0') {
                    delete object;
                    setSlot(errorSlot, refusal);
                    return nullptr;
                }
                return static_cast<LWInstance>(object);
            },
            [&](const char* message) -> LWInstance {
                setSlot(errorSlot, error.keep(message));
                return nullptr;
            });
    }

    static void Destroy(LWInstance instance) {
        guardReported("An exception occured in Instance::Destroy():",
                      [&] { delete instanceObject<T>(instance); });
    }

    static LWError Copy(LWInstance to, LWInstance from) {
        static ErrorText kept;
        return guardErrorText(kept, [&]() -> LWError {
            T* target = instanceObject<T>(to);
            const T* source = instanceObject<T>(from);
            if (target != nullptr && source != nullptr && target != source) {
                *target = *source;
            }
            return nullptr;
        });
    }

    static LWError Load(LWInstance instance, const LWLoadState* state) {
        static ErrorText kept;
        return guardErrorText(kept, [&]() -> LWError {
            T* object = instanceObject<T>(instance);
            return object != nullptr && state != nullptr ? object->Load(LoadState(state)) : nullptr;
        });
    }

    static LWError Save(LWInstance instance, const LWSaveState* state) {
        static ErrorText kept;
        return guardErrorText(kept, [&]() -> LWError {
            T* object = instanceObject<T>(instance);
            return object != nullptr && state != nullptr ? object->Save(SaveState(state)) : nullptr;
        });
    }

    static const char* DescLn(LWInstance instance) {
        static ErrorText kept;
        return guardErrorText(kept, [&]() -> const char* {
            T* object = instanceObject<T>(instance);
            return object != nullptr ? object->DescLn() : nullptr;
        });
    }

    // Fills the host's instance table; a null table is left alone.
    static void fill(LWInstanceFuncs* table) {
        if (table == nullptr) {
            return;
        }
        table->priv = nullptr;
        table->create = &Create;
        table->destroy = &Destroy;
        table->copy = &Copy;
        table->load = &Load;
        table->save = &Save;
        table->descln = &DescLn;
    }

private:
    static void setSlot(LWError* slot, LWError text) noexcept {
        if (slot != nullptr) {
            *slot = text;
        }
    }
};

template <class T>
class ItemAdaptor {
public:
    ItemAdaptor() = delete;

    static const LWItemID* UseItems(LWInstance instance) {
        return guardReported("An exception occured in Item::UseItems():",
                             static_cast<const LWItemID*>(nullptr), [&]() -> const LWItemID* {
                                 T* object = instanceObject<T>(instance);
                                 return object != nullptr ? object->UseItems() : nullptr;
                             });
    }

    static void ChangeID(LWInstance instance, const LWItemID* idPairs) {
        guardReported("An exception occured in Item::ChangeID():", [&] {
            if (T* object = instanceObject<T>(instance)) {
                object->ChangeID(idPairs);
            }
        });
    }

    // Fills the host's item table, except in the modeller, whose table is left untouched.
    static void fill(LWItemFuncs* table) {
        if (table == nullptr || LightWave::isModeller()) {
            return;
        }
        table->useItems = &UseItems;
        table->changeID = &ChangeID;
    }
};

template <class T>
class RenderAdaptor {
public:
    RenderAdaptor() = delete;

    static LWError Init(LWInstance instance, int mode) {
        static ErrorText kept;
        return guardErrorText(kept, [&]() -> LWError {
            T* object = instanceObject<T>(instance);
            return object != nullptr ? object->Init(mode) : nullptr;
        });
    }

    static void Cleanup(LWInstance instance) {
        guardReported("An exception occured in Render::Cleanup():", [&] {
            if (T* object = instanceObject<T>(instance)) {
                object->Cleanup();
            }
        });
    }

    static LWError NewTime(LWInstance instance, LWFrame frame, LWTime time) {
        static ErrorText kept;
        return guardErrorText(kept, [&]() -> LWError {
            T* object = instanceObject<T>(instance);
            return object != nullptr ? object->NewTime(frame, time) : nullptr;
        });
    }

    static void fill(LWRenderFuncs* table) {
        if (table == nullptr) {
            return;
        }
        table->init = &Init;
        table->cleanup = &Cleanup;
        table->newTime = &NewTime;
    }
};

} // namespace plx
