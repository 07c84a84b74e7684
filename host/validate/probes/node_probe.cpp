#include "host/validate/probes/node_probe.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <new>

#include "host/scene/illumination.h"
#include "host/validate/child/check_run.h"
#include "host/validate/probes/subject.h"

namespace quarn::host::validate {

namespace {

constexpr unsigned char guardByte = 0xA5;
constexpr double marker = -7.0e-301; // no node computes this by chance

// The slot as the module sees it, with guard bytes before and after.
struct GuardedSlot {
    unsigned char before[64];
    EvaluationSlot slot;
    unsigned char after[256];

    explicit GuardedSlot(ConnectionType type) : slot(type) {
        std::memset(before, guardByte, sizeof before);
        std::memset(after, guardByte, sizeof after);
    }
    bool intact() const {
        for (const unsigned char byte : before) {
            if (byte != guardByte) {
                return false;
            }
        }
        for (const unsigned char byte : after) {
            if (byte != guardByte) {
                return false;
            }
        }
        return true;
    }
};

} // namespace

bool isNode(const ServerClasses& server) {
    return server.has(LW_NODE_HANDLER_CLASS);
}

ModuleNode& nodeOf(const Instance& instance) {
    ModuleNode* node = instance.node();
    if (node == nullptr) {
        throw NotApplicable("the instance is not a node of the host's graph");
    }
    return *node;
}

LWNodalAccess accessFor(Spot& spot, SampleContext& context) {
    spot.illuminate = sceneIllumination();
    return makeAccess(spot, &context);
}

std::vector<std::uint64_t> Probe::bits() const {
    std::vector<std::uint64_t> all;
    for (const double number : value.numbers) {
        std::uint64_t word = 0;
        std::memcpy(&word, &number, sizeof word);
        all.push_back(word);
    }
    all.push_back(static_cast<std::uint32_t>(value.integer));
    all.push_back(written ? 1 : 0);
    return all;
}

Probe probe(ModuleNode& node, const NodeOutput& output, LWNodalAccess& access) {
    GuardedSlot guarded(output.type());
    guarded.slot.value.numbers.fill(marker);
    guarded.slot.value.integer = static_cast<int>(0x5EEDF00D);
    node.evaluate(output, &access, guarded.slot);
    Probe result;
    result.written = guarded.slot.set;
    result.guardBroken = !guarded.intact();
    result.value = guarded.slot.value;
    return result;
}

Spot randomSpot(Random& random, int thread) {
    Spot spot;
    spot.thread = thread;
    spot.bounces = static_cast<int>(random.between(0, 3));
    spot.polygonIndex = static_cast<int>(random.between(0, 1000));
    for (std::size_t i = 0; i < 3; ++i) {
        spot.position[i] = random.real(-10.0, 10.0);
        spot.objectPosition[i] = random.real(-1.0, 1.0);
    }
    double length = 0.0;
    for (std::size_t i = 0; i < 3; ++i) {
        spot.normal[i] = random.real(-1.0, 1.0);
        length += spot.normal[i] * spot.normal[i];
    }
    length = std::sqrt(length);
    for (std::size_t i = 0; i < 3; ++i) {
        spot.normal[i] = length > 1e-6 ? spot.normal[i] / length : (i == 2 ? 1.0 : 0.0);
        spot.rayDirection[i] = -spot.normal[i];
    }
    spot.rayLength = random.real(0.1, 100.0);
    spot.spotSize = random.real(0.0001, 0.01);
    spot.time = random.real(0.0, 10.0);
    return spot;
}

const std::vector<double>& hostileNumbers() {
    static const std::vector<double> numbers = {
        std::numeric_limits<double>::quiet_NaN(),
        std::numeric_limits<double>::infinity(),
        -std::numeric_limits<double>::infinity(),
        std::numeric_limits<double>::denorm_min(),
        -std::numeric_limits<double>::denorm_min(),
        1e300,
        -1e300,
        std::numeric_limits<double>::max(),
        -std::numeric_limits<double>::max(),
        0.0,
        -0.0,
    };
    return numbers;
}

ConnectorValue valueOf(ConnectionType type, double number) {
    ConnectorValue value(type);
    value.numbers.fill(number);
    if (type == LW_CONNECTION_INTEGER) {
        value.integer = std::isfinite(number) && std::fabs(number) < 2e9 ? static_cast<int>(number)
                        : number > 0 ? std::numeric_limits<int>::max()
                                     : std::numeric_limits<int>::min();
    }
    return value;
}

ConnectorValue randomValue(Random& random, ConnectionType type, ValueKind kind) {
    ConnectorValue value(type);
    for (double& number : value.numbers) {
        number = kind == ValueKind::Finite ? random.real(-2.0, 2.0) : random.pick(hostileNumbers());
    }
    static const int hostileIntegers[] = {std::numeric_limits<int>::min(), -1, 0, 1,
                                          std::numeric_limits<int>::max()};
    value.integer = kind == ValueKind::Finite ? static_cast<int>(random.between(-10, 10))
                                              : random.pick(hostileIntegers);
    return value;
}

std::vector<ConnectorValue> randomInputs(Random& random, const ModuleNode& node, ValueKind kind) {
    // Each input's value follows from one draw and the input's name, so that an input gets the
    // same value whatever other inputs the node made (a node that lost one to a failed creation).
    const std::uint64_t draw = random.next();
    std::vector<ConnectorValue> values;
    for (const auto& input : node.inputs()) {
        Random own(draw ^ hashText(input->name()));
        values.push_back(randomValue(own, input->type(), kind));
    }
    return values;
}

std::string leaveSomeUnconnected(Random& random, const ModuleNode& node,
                                 std::vector<ConnectorValue>& values) {
    std::string names;
    std::size_t index = 0;
    for (const auto& input : node.inputs()) {
        if (index < values.size() && random.chance(0.5)) {
            values[index] = ConnectorValue(LW_CONNECTION_NONE);
            names += (names.empty() ? "'" : ", '") + input->name() + "'";
        }
        ++index;
    }
    return names.empty() ? std::string() : "input(s) " + names + " unconnected";
}

std::vector<ConstantNode*> connectConstants(NodeGraph& graph, ModuleNode& node,
                                            const std::vector<ConnectorValue>& values) {
    std::vector<ConstantNode*> constants;
    // A connection may make the node change its inputs: walk a list taken first.
    std::vector<NodeInput*> inputs;
    for (const auto& input : node.inputs()) {
        inputs.push_back(input.get());
    }
    std::size_t index = 0;
    for (NodeInput* input : inputs) {
        ConstantNode* constant = nullptr;
        if (index < values.size() && values[index].type != LW_CONNECTION_NONE &&
            input->type() != LW_CONNECTION_FUNCTION && isKnownConnectionType(input->type())) {
            constant = &graph.createConstant(values[index]);
            graph.connect(constant->valueOutput(), *input);
        }
        constants.push_back(constant);
        ++index;
    }
    return constants;
}

void Feeds::feed(const std::vector<ConnectorValue>& values) {
    std::vector<ConstantNode*> fresh = connectConstants(m_graph, m_node, values);
    drop();
    m_constants = std::move(fresh);
}

void Feeds::drop() {
    for (ConstantNode* constant : m_constants) {
        if (constant != nullptr) {
            m_graph.destroy(*constant);
        }
    }
    m_constants.clear();
}

// Without the sanitizer's red zones around the area, every byte of it is painted.
#if defined(__GNUC__)
__attribute__((noinline, no_sanitize_address))
#endif
void paintStack(unsigned char byte) {
    volatile unsigned char area[32768];
    for (volatile unsigned char& each : area) {
        each = byte;
    }
}

std::string numberText(double number) {
    char text[40];
    std::snprintf(text, sizeof text, "%.17g", number);
    return text;
}

} // namespace quarn::host::validate
