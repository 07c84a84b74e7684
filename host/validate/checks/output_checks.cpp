// What a node's outputs are: no NaN from finite inputs of ordinary size, the same for the same
// inputs (determinism, apart from threads, with nothing read from memory the node never wrote),
// and the spot record handed back as it came; under the panel's defaults and random settings.
#include <cmath>
#include <cstring>

#include "host/nodes/node_graph.h"
#include "host/validate/checks/check.h"
#include "host/validate/probes/node_probe.h"
#include "host/validate/probes/panel_play.h"
#include "host/validate/probes/subject.h"

namespace quarn::host::validate {

namespace {

// Inputs are ordinary up to this size: an overflow from 1e300 is not the node's fault.
constexpr double ordinarySize = 1e6;

// Random finite inputs, of a size drawn from a few magnitudes up to the ordinary limit.
std::vector<ConnectorValue> ordinaryInputs(Random& random, const ModuleNode& node) {
    std::vector<ConnectorValue> values = randomInputs(random, node, ValueKind::Finite);
    static const double scales[] = {1.0, 1.0, 1e3, ordinarySize / 2.0};
    const double scale = random.pick(std::vector<double>(std::begin(scales), std::end(scales)));
    for (ConnectorValue& value : values) {
        for (double& number : value.numbers) {
            number *= scale;
        }
    }
    return values;
}

// Fills the stack below the caller with one byte, where the next calls' frames will lie.
#if defined(__GNUC__)
__attribute__((noinline))
#endif
void paintStack(unsigned char byte) {
    volatile unsigned char area[32768];
    for (volatile unsigned char& each : area) {
        each = byte;
    }
}

// An overflow is arithmetic's own answer (a power or a quotient of ordinary numbers may
// overflow, and a module has no way to declare such an output): NaN is not.
bool anyNaN(const Probe& result) {
    for (const double number : result.value.numbers) {
        if (std::isnan(number)) {
            return true;
        }
    }
    return false;
}

std::string modeName(int mode) {
    return mode == LW_RENDER_MODE_FINAL ? "render mode" : "preview mode";
}

std::string settingsName(int round) {
    return round == 0 ? "the panel's defaults" : "random settings " + std::to_string(round);
}

// Runs body for the defaults and then for random settings, in each render mode, after init and
// a new time; what it evaluates is named by the words it is handed.
template <class Body>
void underSettings(CheckRun& check, int settingsRounds, Body body) {
    HostRun run(check.modulePath());
    auto instance = needInstance(run, check.server());
    ModuleNode& node = nodeOf(*instance);
    for (int round = 0; round <= settingsRounds; ++round) {
        if (round > 0) {
            randomiseSettings(check, run, *instance, round - 1);
        }
        for (const int mode : {LW_RENDER_MODE_PREVIEW, LW_RENDER_MODE_FINAL}) {
            const std::string where = settingsName(round) + ", " + modeName(mode);
            check.step("init and new time under " + where);
            if (node.init(mode) != nullptr || node.newTime(15, 0.5) != nullptr) {
                node.cleanup();
                continue;
            }
            body(run, node, where);
            node.cleanup();
        }
    }
    instance.reset();
    run.unload();
}

void outputsSound(CheckRun& check) {
    const int rounds = check.scaled(4, 40);
    underSettings(
        check, check.scaled(3, 16), [&](HostRun& run, ModuleNode& node, const std::string& where) {
            Random& random = check.random();
            Feeds feeds(run.host().nodes(), node);
            for (int round = 0; round < rounds; ++round) {
                auto inputs = ordinaryInputs(random, node);
                const std::string unconnected =
                    round % 2 == 1 ? leaveSomeUnconnected(random, node, inputs) : std::string();
                feeds.feed(inputs);
                Spot spot = randomSpot(random, 0);
                SampleContext context;
                LWNodalAccess access = accessFor(spot, context);
                for (const auto& output : node.outputs()) {
                    const std::string what = "output '" + output->name() + "' under " + where +
                                             (unconnected.empty() ? "" : ", " + unconnected);
                    check.step(what);
                    LWNodalAccess before = access;
                    const Probe result = probe(node, *output, access);
                    if (std::memcmp(&before, &access, sizeof access) != 0) {
                        check.fail(what + " changed the spot record and did not restore it");
                        access = before;
                    }
                    // An output may set no value (the reader then keeps its own); one it sets is
                    // a number.
                    if (result.written && anyNaN(result)) {
                        check.fail(what + " is " + numberText(result.value.numbers[0]) + ", " +
                                   numberText(result.value.numbers[1]) + ", " +
                                   numberText(result.value.numbers[2]) +
                                   " (NaN) from finite inputs of ordinary size");
                    }
                }
            }
        });
}

void deterministic(CheckRun& check) {
    const int rounds = check.scaled(3, 30);
    underSettings(
        check, check.scaled(3, 12), [&](HostRun& run, ModuleNode& node, const std::string& where) {
            Random& random = check.random();
            Feeds feeds(run.host().nodes(), node);
            for (int round = 0; round < rounds; ++round) {
                auto inputs = ordinaryInputs(random, node);
                // Every other round with inputs left unconnected: a value read through one that
                // the node never set is whatever its stack held.
                const std::string unconnected =
                    round % 2 == 1 ? leaveSomeUnconnected(random, node, inputs) : std::string();
                const std::string under = unconnected.empty() ? where : where + ", " + unconnected;
                const Spot spot = randomSpot(random, 0);
                // Each evaluation starts on a stack painted anew, so that a value the node never
                // computed (a local left unset on one path) differs from one time to the next.
                auto evaluateAt = [&](const Spot& at, const std::vector<ConnectorValue>& values) {
                    feeds.feed(values);
                    Spot own = at;
                    SampleContext context;
                    LWNodalAccess access = accessFor(own, context);
                    std::vector<std::vector<std::uint64_t>> all;
                    for (const auto& output : node.outputs()) {
                        paintStack(static_cast<unsigned char>(random.between(0, 255)));
                        all.push_back(probe(node, *output, access).bits());
                    }
                    return all;
                };
                check.step("the same spot and inputs twice under " + under);
                const auto first = evaluateAt(spot, inputs);
                if (evaluateAt(spot, inputs) != first) {
                    check.fail("the same spot and inputs evaluated twice in a row give different "
                               "results under " +
                               under);
                    continue;
                }
                check.step("other spots, then the same spot and inputs again under " + under);
                for (int other = 0; other < 3; ++other) {
                    evaluateAt(randomSpot(random, 0), ordinaryInputs(random, node));
                }
                if (evaluateAt(spot, inputs) != first) {
                    check.fail("the same spot and inputs give a different result after other "
                               "evaluations under " +
                               under);
                }
            }
        });
}

} // namespace

std::vector<Check> outputChecks() {
    return {
        {"nodes.outputs", Family::Nodes, 1,
         "under the panel's defaults and random settings, in both modes, every value an output "
         "sets is a number (no NaN) from finite inputs of ordinary size (|x| <= 1e6), and the "
         "spot record comes back unchanged",
         isNode, outputsSound},
        {"nodes.determinism", Family::Nodes, 1,
         "the same spot and inputs give the same results bit for bit, twice in a row on a stack "
         "painted anew (no value left uncomputed) and after other evaluations in between",
         isNode, deterministic},
    };
}

} // namespace quarn::host::validate
