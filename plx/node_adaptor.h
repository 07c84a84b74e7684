// The activation of a node class and the static node callbacks the host receives. Each
// converts the host's instance pointer to the node once and calls one virtual operation,
// inside the guard.
#pragma once

#include <stdexcept>
#include <type_traits>

#include "hostapi/lwnode.h"
#include "plx/adaptors.h"
#include "plx/guard.h"
#include "plx/lightwave.h"
#include "plx/node_handler.h"

namespace plx {

// Max and Min: the highest and lowest version of the activation record the class accepts.
template <class T, int Max, int Min>
class NodeAdaptor {
    static_assert(std::is_base_of_v<NodeHandler, T>, "a node class derives from NodeHandler");
    static_assert(Min >= 1 && Min <= Max && Max <= LW_NODE_HANDLER_VERSION,
                  "activation record versions are 1 and 2");

public:
    NodeAdaptor() = delete;

    // Registered for "NodeHandler". A version outside [Min, Max] is refused before anything
    // is touched; version 1 records have no flags field, so it is left alone.
    static int Activate(int version, GlobalFunc* global, void* local, void*) {
        if (version > Max || version < Min) {
            return LW_ACTIVATE_BADVERSION;
        }
        return guardReported("An exception occured in NodeHandler::Activate():",
                             static_cast<int>(LW_ACTIVATE_FAILED), [&] {
                                 SetSuperGlobal(global);
                                 if (local == nullptr) {
                                     throw std::invalid_argument("no activation record");
                                 }
                                 if (version >= 2) {
                                     auto* record = static_cast<LWNodeHandler*>(local);
                                     fill(*record);
                                     record->flags = &flags;
                                 } else {
                                     fill(*static_cast<LWNodeHandler1*>(local));
                                 }
                                 return static_cast<int>(LW_ACTIVATE_OK);
                             });
    }

    static void evaluate(LWInstance instance, LWNodalAccess* access, NodeOutputID output,
                         NodeValue value) {
        guardReported("An exception occured in NodeHandler::evaluate():", [&] {
            // Every instance is made as a T (InstanceAdaptor<T>::Create), so T's own Evaluate
            // is the one a virtual call would reach: called directly, it needs no look-up in
            // the virtual table and can be inlined here.
            if (T* node = instanceObject<T>(instance)) {
                node->T::Evaluate(access, output, value);
            }
        });
    }

    static void customPreview(LWInstance instance, int width, int height) {
        guardReported("An exception occured in NodeHandler::customPreview():", [&] {
            if (T* node = instanceObject<T>(instance)) {
                node->CustomPreview(width, height);
            }
        });
    }

    static unsigned int flags(LWInstance instance) {
        return guardReported("An exception occured in NodeHandler::Flags():", 0u, [&] {
            T* node = instanceObject<T>(instance);
            return node != nullptr ? node->Flags() : 0u;
        });
    }

private:
    // The fields both record versions share.
    template <class Record>
    static void fill(Record& record) {
        InstanceAdaptor<T>::fill(record.inst);
        RenderAdaptor<T>::fill(record.rend);
        ItemAdaptor<T>::fill(record.item);
        record.evaluate = &evaluate;
        record.customPreview = &customPreview;
    }
};

} // namespace plx
