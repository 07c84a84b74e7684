// The render data of one shaded spot as tests, quarnhost and the renderer describe it, and the
// nodal access record the host builds from it.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "host/core/message_service.h"
#include "hostapi/lwnode.h"

namespace quarn::host {

class Node;
class NodeInput;
class NodeOutput;
class ShadowTest;

// How often each node and input was evaluated on one thread, by their ordinals in the graph
// (sized by the renderer before it starts; ordinals past the end are not counted), and how
// often a node answered without asking any of its connected inputs (a node that keeps what it
// answered, or one whose inputs did not matter there).
struct EvaluationCounts {
    std::vector<std::uint64_t> nodes;
    std::vector<std::uint64_t> inputs;
    std::vector<std::uint64_t> unasked;
    // Every connected input asked so far: what tells a node's own asks apart.
    std::uint64_t connectedAsks = 0;
    // When sized (a render that times its nodes) and timing is on (for some samples only: a
    // clock read costs about what a small node does), the time each node took in its own
    // evaluations, those of the nodes upstream of it left out, and how many were timed; and
    // the time the evaluations nested in the current one took, which is what is left out.
    std::vector<std::uint64_t> nanoseconds;
    std::vector<std::uint64_t> timedEvaluations;
    std::uint64_t nestedNanoseconds = 0;
    bool timing = false;
};

// One evaluation an input asked for, as a trace of one sample keeps it: the input, the output
// that fed it (null: not connected), how deep in the network it was asked (0: by the surface),
// and the value the output answered (none: it set no value).
struct TracedEvaluation {
    const NodeInput* input = nullptr;
    const NodeOutput* output = nullptr;
    int depth = 0;
    std::optional<std::vector<double>> value;
};

// Where a render collects the errors a module reports while it evaluates: each node and
// message once, however many spots gave it (render/failure_log.h).
class FailureSink {
public:
    virtual ~FailureSink() = default;
    virtual void report(const Node* node, const std::string& first, const std::string& second) = 0;
};

// The host's own context of one sample, carried in the access record's hostData. One per
// thread, so nothing in it is shared; the integrator hands it down explicitly.
struct SampleContext {
    // When set, every input a node evaluates is appended, in order.
    std::vector<const NodeInput*>* trace = nullptr;
    // When set, every evaluation an input asks for is counted.
    EvaluationCounts* counts = nullptr;
    // When set, every evaluation an input asks for is appended with its value, in order.
    std::vector<TracedEvaluation>* evaluations = nullptr;
    // When set, errors the module reports on this thread while the sample is current go here
    // instead of the host's message log, and the sample is marked failed.
    FailureSink* failures = nullptr;
    // When set, lights whose shadows are on and that this finds blocked do not reach the spot.
    ShadowTest* shadows = nullptr;
    // The module node being evaluated, innermost first; null outside a module node.
    const Node* evaluating = nullptr;
    // How many evaluations of inputs enclose the current one.
    int depth = 0;
    bool failed = false;
};

// Makes a sample current on this thread for as long as it lives, and takes the errors posted
// on the thread meanwhile when the sample has somewhere to report them. Only the host's C
// services that receive no access record (the illumination function) read it; everything else
// is handed the context explicitly.
class CurrentSample {
public:
    explicit CurrentSample(SampleContext& context);
    ~CurrentSample();
    CurrentSample(const CurrentSample&) = delete;
    CurrentSample& operator=(const CurrentSample&) = delete;

    // The sample current on this thread, or null.
    static SampleContext* get();

private:
    // An error while a render evaluates a spot goes to the render, which reports each node's
    // message once instead of once per spot.
    class Errors final : public MessageSink {
    public:
        explicit Errors(SampleContext& context) : m_context(context) {}
        bool take(Message::Kind kind, const char* first, const char* second) override;

    private:
        SampleContext& m_context;
    };

    SampleContext* m_previous;
    Errors m_errors;
    ScopedMessageSink m_sink{m_errors};
};

struct Spot {
    int thread = 0;
    int bounces = 0;
    LWItemID raySource = nullptr;
    LWItemID object = nullptr;
    LWPolID polygon = nullptr;
    int polygonIndex = 0;
    std::array<double, 3> position{};
    std::array<double, 3> normal{0.0, 0.0, 1.0};
    // The polygon's own normal; the normal when not given.
    std::optional<std::array<double, 3>> geometricNormal;
    std::array<double, 3> objectPosition{};
    std::array<double, 3> rayDirection{0.0, 0.0, -1.0};
    double rayLength = 1.0;
    double spotSize = 0.001;
    double time = 0.0;
    LWIlluminateFunc* illuminate = nullptr;
};

// The one checked conversion of an access record's hostData: the context when it is the
// sample current on this thread, else null (no record, no context, or one a module made up).
SampleContext* sampleOf(const LWNodalAccess* access);

// The host's handle of the polygon with that index on object: the same for the same polygon,
// never null, and different for different polygons (a spread of both into one word).
LWPolID polygonHandle(LWItemID object, int index);

// The access record of a spot. context may be null.
LWNodalAccess makeAccess(const Spot& spot, SampleContext* context = nullptr);

} // namespace quarn::host
