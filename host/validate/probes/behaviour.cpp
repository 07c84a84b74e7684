#include "host/validate/probes/behaviour.h"

#include "host/validate/child/check_run.h"
#include "host/validate/probes/memcheck_findings.h"
#include "host/validate/probes/node_probe.h"
#include "host/validate/probes/subject.h"

namespace quarn::host::validate {

BehaviourSample::BehaviourSample(Random& random, const Instance& instance, int spots) {
    const ModuleNode* node = instance.node();
    for (int i = 0; node != nullptr && i < spots; ++i) {
        m_spots.push_back(randomSpot(random, 0));
        auto inputs = randomInputs(random, *node, ValueKind::Finite);
        // Some spots with inputs unconnected, which each instance must treat alike too.
        if (i % 2 == 1) {
            leaveSomeUnconnected(random, *node, inputs);
        }
        m_inputs.push_back(std::move(inputs));
    }
}

BehaviourSample::Behaviour BehaviourSample::of(HostRun& run, Instance& instance) const {
    Behaviour behaviour;
    if (instance.funcs().descln != nullptr) {
        const char* line = checkedDescription(instance.funcs().descln(instance.handle()));
        behaviour.description = line != nullptr ? line : "(null)";
    }
    ModuleNode* node = instance.node();
    if (node == nullptr) {
        return behaviour;
    }
    if (node->init(LW_RENDER_MODE_FINAL) != nullptr || node->newTime(12, 0.5) != nullptr) {
        node->cleanup();
        return behaviour;
    }
    Feeds feeds(run.host().nodes(), *node);
    for (std::size_t i = 0; i < m_spots.size(); ++i) {
        feeds.feed(m_inputs[i]);
        Spot spot = m_spots[i];
        SampleContext context;
        LWNodalAccess access = accessFor(spot, context);
        for (const auto& output : node->outputs()) {
            const Probe result = probe(*node, *output, access);
            std::string text = "output '" + output->name() + "' at spot " + std::to_string(i + 1);
            if (!result.written) {
                text += " (not set)";
            } else {
                const std::size_t count = result.value.type == LW_CONNECTION_SCALAR ? 1 : 3;
                for (std::size_t k = 0; k < count; ++k) {
                    text += (k == 0 ? ": " : ", ") + numberText(result.value.numbers[k]);
                }
            }
            behaviour.outputs.push_back(text);
            behaviour.bits.push_back(result.written ? result.bits() : std::vector<std::uint64_t>{});
        }
    }
    node->cleanup();
    return behaviour;
}

std::string BehaviourSample::difference(HostRun& run, Instance& a, Instance& b) const {
    return compare(of(run, a), of(run, b));
}

std::string BehaviourSample::compare(const Behaviour& first, const Behaviour& second) {
    if (first.description != second.description) {
        return "the description lines differ: \"" + first.description + "\" against \"" +
               second.description + "\"";
    }
    for (std::size_t i = 0; i < first.bits.size() && i < second.bits.size(); ++i) {
        if (first.bits[i] != second.bits[i]) {
            return first.outputs[i] + " against " + second.outputs[i];
        }
    }
    if (first.bits.size() != second.bits.size()) {
        return "they have different outputs";
    }
    return {};
}

} // namespace quarn::host::validate
