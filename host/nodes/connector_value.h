// The values that travel along connections: one of each connection type, the host's slot for
// the result of one evaluation, and the rules for joining outputs and inputs of two types.
#pragma once

#include <array>
#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "hostapi/lwnode.h"

namespace quarn::host {

// One value of a connection type, laid out as the module reads and writes it.
struct ConnectorValue {
    ConnectionType type = LW_CONNECTION_NONE;
    std::array<double, 13> numbers; // scalar, colour, vector and material
    int integer = 0;
    void* function = nullptr;

    explicit ConnectorValue(ConnectionType valueType = LW_CONNECTION_NONE)
        : type(valueType), numbers{} {}

    // A value whose numbers are left unwritten, for a slot the module fills: zeroing thirteen
    // numbers on every evaluation was a measurable part of a long chain of nodes.
    struct Unwritten {};
    ConnectorValue(ConnectionType valueType, Unwritten) : type(valueType) {}

    // The bytes the module reads or writes for this type.
    void* data() { return const_cast<void*>(static_cast<const ConnectorValue*>(this)->data()); }
    const void* data() const {
        switch (type) {
        case LW_CONNECTION_INTEGER:
            return &integer;
        case LW_CONNECTION_FUNCTION:
            return &function;
        default:
            return numbers.data();
        }
    }
    static constexpr std::size_t size(ConnectionType type) {
        switch (type) {
        case LW_CONNECTION_COLOUR:
        case LW_CONNECTION_VECTOR:
            return 3 * sizeof(double);
        case LW_CONNECTION_SCALAR:
            return sizeof(double);
        case LW_CONNECTION_INTEGER:
            return sizeof(int);
        case LW_CONNECTION_FUNCTION:
            return sizeof(void*);
        case LW_CONNECTION_MATERIAL:
            return sizeof(LWNodalMaterial);
        default:
            return 0;
        }
    }

    // Copies a value of a type, laid out as the module has it. Each size is a constant: a copy
    // of a size known only at run time became a string instruction slow to start, a large part
    // of every evaluation.
    static void copy(void* destination, const void* source, ConnectionType type) {
        switch (type) {
        case LW_CONNECTION_COLOUR:
        case LW_CONNECTION_VECTOR:
            std::memcpy(destination, source, 3 * sizeof(double));
            return;
        case LW_CONNECTION_SCALAR:
            std::memcpy(destination, source, sizeof(double));
            return;
        case LW_CONNECTION_INTEGER:
            std::memcpy(destination, source, sizeof(int));
            return;
        case LW_CONNECTION_FUNCTION:
            std::memcpy(destination, source, sizeof(void*));
            return;
        case LW_CONNECTION_MATERIAL:
            std::memcpy(destination, source, sizeof(LWNodalMaterial));
            return;
        default:
            return;
        }
    }

    // Takes a value laid out for this type from the module.
    void assign(const void* source) {
        if (source != nullptr) {
            copy(data(), source, type);
        }
    }
};

// The node value handed to a module's evaluate: the output's type, and whether the node set it.
// Nothing reads a value that was not set, and setting one writes all of its type's bytes.
struct EvaluationSlot {
    explicit EvaluationSlot(ConnectionType type) : value(type, ConnectorValue::Unwritten{}) {}
    ConnectorValue value;
    bool set = false;
    // Set only under Valgrind: memcheck held bytes of a value the module set undefined.
    bool undefined = false;
};

const char* connectionTypeName(ConnectionType type);
bool isKnownConnectionType(ConnectionType type);

// Whether an output of one type may feed an input of another.
bool canJoin(ConnectionType output, ConnectionType input);

// Writes value into destination, laid out for the input's type (see docs/host.md for what
// changes on the way). The two types must be joinable.
void convertInto(const ConnectorValue& value, ConnectionType input, void* destination);

// The numbers of a value as quarnhost prints them (an integer as one number).
std::vector<double> numbersOf(const ConnectorValue& value);

} // namespace quarn::host
