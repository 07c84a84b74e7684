// What an instance does, for comparing two that should be alike: a node's every output at the
// same random spots and inputs, bit for bit; any instance's description line.
#pragma once

#include <string>
#include <vector>

#include "host/nodes/connector_value.h"
#include "host/nodes/sample.h"
#include "host/validate/child/random.h"

namespace quarn::host::validate {

class CheckRun;
class HostRun;
class Instance;

// The spots and input values both instances are evaluated at, drawn once.
class BehaviourSample {
public:
    BehaviourSample(Random& random, const Instance& instance, int spots);

    // Where the two instances first behave otherwise ("output 'Colour' at spot 3: 0.5, ...
    // against ..."), or empty when they are alike.
    std::string difference(HostRun& run, Instance& a, Instance& b) const;
    // Where one instance behaves otherwise after change than before it, or empty.
    template <class Change>
    std::string differenceAfter(HostRun& run, Instance& instance, Change&& change) const {
        const Behaviour before = of(run, instance);
        change();
        return compare(before, of(run, instance));
    }

private:
    struct Behaviour {
        std::string description;
        std::vector<std::string> outputs; // an output's name and its numbers, per spot
        std::vector<std::vector<std::uint64_t>> bits;
    };
    Behaviour of(HostRun& run, Instance& instance) const;
    static std::string compare(const Behaviour& first, const Behaviour& second);

    std::vector<Spot> m_spots;
    std::vector<std::vector<ConnectorValue>> m_inputs;
};

} // namespace quarn::host::validate
