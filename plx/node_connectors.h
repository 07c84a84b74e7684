// A node's inputs and outputs as the module holds them, the accessor of the host's node
// utilities, and the initialisers of the values an input is evaluated into.
#pragma once

#include <memory>

#include "hostapi/lwnodefuncs.h"
#include "plx/node_globals.h"

namespace plx {

// One input of a node. Reading it goes to the host, which evaluates whatever is connected.
class LWNodeInput {
public:
    // Keeps the accessor of the input table in force for this input (its name follows the
    // host version) for as long as the input exists.
    LWNodeInput(void* nodeID, std::unique_ptr<genericGlobal> accessor,
                const LWNodeInputFuncs* funcs)
        : m_funcs(funcs), m_global(std::move(accessor)), m_nodeID(nodeID) {}
    LWNodeInput(const LWNodeInput&) = delete;
    LWNodeInput& operator=(const LWNodeInput&) = delete;

    // Asks the host for the input; a host without the input table gives no input.
    void create(ConnectionType type, const char* name, NodeInputEventFunc* callback) {
        m_inputID = m_funcs != nullptr ? m_funcs->create(m_nodeID, type, name, callback) : nullptr;
    }

    // Evaluates the input into value, which must be of the input's type. Unconnected, the host
    // leaves value alone, so a panel value put there first stays. Safe from render threads.
    template <class Value>
    int evaluate(LWNodalAccess* access, Value* value) const {
        return m_funcs != nullptr ? m_funcs->evaluate(m_inputID, access, static_cast<void*>(value))
                                  : 0;
    }

    bool isConnected() const { return m_funcs != nullptr && m_funcs->check(m_inputID) != 0; }

    NodeInputID id() const { return m_inputID; }
    void* nodeID() const { return m_nodeID; }
    const LWNodeInputFuncs* funcs() const { return m_funcs; }
    bool owned() const { return m_owned; }

private:
    const LWNodeInputFuncs* m_funcs;
    std::unique_ptr<genericGlobal> m_global;
    void* m_nodeID;
    NodeInputID m_inputID = nullptr;
    bool m_owned = true;
};

// One output of a node. While owned, destroying the handle asks the host to remove the output;
// a node going away disowns its outputs first, since the host discards them with its node.
class LWNodeOutput : private GlobalBase<LWNodeOutputFuncs> {
public:
    explicit LWNodeOutput(void* nodeID) : m_nodeID(nodeID) {}
    LWNodeOutput(const LWNodeOutput&) = delete;
    LWNodeOutput& operator=(const LWNodeOutput&) = delete;
    ~LWNodeOutput() override {
        if (m_owned && globPtr != nullptr && m_outputID != nullptr) {
            globPtr->destroy(m_nodeID, m_outputID);
        }
    }

    using GlobalBase<LWNodeOutputFuncs>::available;
    using GlobalBase<LWNodeOutputFuncs>::getGlobal;

    void create(ConnectionType type, const char* name) {
        m_outputID = globPtr != nullptr ? globPtr->create(m_nodeID, type, name) : nullptr;
    }

    // Delivers result (of the output's type) as the value of one evaluation.
    template <class Result>
    void setValue(NodeValue value, const Result& result) const {
        if (globPtr != nullptr) {
            globPtr->setValue(value, static_cast<const void*>(&result));
        }
    }

    NodeOutputID id() const { return m_outputID; }
    // True when the host asked for this output.
    bool is(NodeOutputID output) const { return output != nullptr && output == m_outputID; }
    void disown() { m_owned = false; }

private:
    void* m_nodeID;
    NodeOutputID m_outputID = nullptr;
    bool m_owned = true;
};

// Holds "NodeUtilityFuncs" while a node or node component that blends lives.
class LWNodeUtility : private GlobalBase<LWNodeUtilityFuncs> {
public:
    using GlobalBase<LWNodeUtilityFuncs>::available;
    using GlobalBase<LWNodeUtilityFuncs>::getGlobal;

    // The host's blend; alpha is the background's share. Leaves result alone without the
    // utility table.
    void blend(double result[3], const double background[3], const double foreground[3],
               double alpha, int mode) const {
        if (globPtr != nullptr) {
            globPtr->blend(result, background, foreground, alpha, mode);
        }
    }
};

// Zero a value before an input without a panel value is evaluated into it.
inline void plInit(double* value) {
    *value = 0.0;
}
inline void plInit(int* value) {
    *value = 0;
}
inline void plInit(double (*value)[3]) {
    (*value)[0] = 0.0;
    (*value)[1] = 0.0;
    (*value)[2] = 0.0;
}
inline void plInit(LWNodalMaterial* value) {
    *value = LWNodalMaterial{};
}

} // namespace plx
