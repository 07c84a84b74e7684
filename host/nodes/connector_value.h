// The values that travel along connections: one of each connection type, the host's slot for
// the result of one evaluation, and the rules for joining outputs and inputs of two types.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "hostapi/lwnode.h"

namespace quarn::host {

// One value of a connection type, laid out as the module reads and writes it.
struct ConnectorValue {
    ConnectionType type = LW_CONNECTION_NONE;
    std::array<double, 13> numbers{}; // scalar, colour, vector and material
    int integer = 0;
    void* function = nullptr;

    explicit ConnectorValue(ConnectionType valueType = LW_CONNECTION_NONE) : type(valueType) {}

    // The bytes the module reads or writes for this type.
    void* data();
    const void* data() const;
    static std::size_t size(ConnectionType type);

    // Takes a value laid out for this type from the module.
    void assign(const void* source);
};

// The node value handed to a module's evaluate: the output's type, and whether the node set it.
struct EvaluationSlot {
    explicit EvaluationSlot(ConnectionType type) : value(type) {}
    ConnectorValue value;
    bool set = false;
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
