#include "host/nodes/connector_value.h"

#include <cmath>
#include <cstddef>
#include <cstring>
#include <limits>

namespace quarn::host {

namespace {

bool isTriple(ConnectionType type) {
    return type == LW_CONNECTION_COLOUR || type == LW_CONNECTION_VECTOR;
}

bool isNumeric(ConnectionType type) {
    return isTriple(type) || type == LW_CONNECTION_SCALAR || type == LW_CONNECTION_INTEGER;
}

// A number as an int: rounded to the nearest, limited to the int range; NaN gives 0.
int toInteger(double number) {
    if (std::isnan(number)) {
        return 0;
    }
    constexpr double lowest = std::numeric_limits<int>::min();
    constexpr double highest = std::numeric_limits<int>::max();
    if (number <= lowest) {
        return std::numeric_limits<int>::min();
    }
    if (number >= highest) {
        return std::numeric_limits<int>::max();
    }
    return static_cast<int>(std::lround(number));
}

// The one number a value gives a scalar or integer input: a triple's mean.
double asScalar(const ConnectorValue& value) {
    if (value.type == LW_CONNECTION_INTEGER) {
        return static_cast<double>(value.integer);
    }
    if (isTriple(value.type)) {
        return (value.numbers[0] + value.numbers[1] + value.numbers[2]) / 3.0;
    }
    return value.numbers[0];
}

} // namespace

const char* connectionTypeName(ConnectionType type) {
    switch (type) {
    case LW_CONNECTION_COLOUR:
        return "colour";
    case LW_CONNECTION_SCALAR:
        return "scalar";
    case LW_CONNECTION_VECTOR:
        return "vector";
    case LW_CONNECTION_INTEGER:
        return "integer";
    case LW_CONNECTION_FUNCTION:
        return "function";
    case LW_CONNECTION_MATERIAL:
        return "material";
    default:
        return "undefined";
    }
}

bool isKnownConnectionType(ConnectionType type) {
    return type >= LW_CONNECTION_COLOUR && type <= LW_CONNECTION_MATERIAL;
}

bool canJoin(ConnectionType output, ConnectionType input) {
    if (isNumeric(output) && isNumeric(input)) {
        return true;
    }
    return isKnownConnectionType(output) && output == input;
}

void convertInto(const ConnectorValue& value, ConnectionType input, void* destination) {
    if (destination == nullptr || !canJoin(value.type, input)) {
        return;
    }
    if (value.type == input) {
        ConnectorValue::copy(destination, value.data(), input);
        return;
    }
    if (input == LW_CONNECTION_SCALAR) {
        const double number = asScalar(value);
        std::memcpy(destination, &number, sizeof number);
    } else if (input == LW_CONNECTION_INTEGER) {
        const int number = toInteger(asScalar(value));
        std::memcpy(destination, &number, sizeof number);
    } else {
        // A triple from a triple keeps its components; from one number, all three take it.
        double triple[3];
        for (std::size_t i = 0; i < 3; ++i) {
            triple[i] = isTriple(value.type) ? value.numbers[i] : asScalar(value);
        }
        std::memcpy(destination, triple, sizeof triple);
    }
}

std::vector<double> numbersOf(const ConnectorValue& value) {
    if (value.type == LW_CONNECTION_INTEGER) {
        return {static_cast<double>(value.integer)};
    }
    const std::size_t count = value.type == LW_CONNECTION_FUNCTION
                                  ? 0
                                  : ConnectorValue::size(value.type) / sizeof(double);
    return std::vector<double>(value.numbers.begin(),
                               value.numbers.begin() + static_cast<std::ptrdiff_t>(count));
}

} // namespace quarn::host
