// What a node's outputs are: no NaN from finite inputs of ordinary size, the same for the same
// inputs (determinism, apart from threads, with nothing read from memory the node never wrote),
// and the spot record handed back as it came; under the panel's defaults and random settings.
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <utility>

#include "host/nodes/node_graph.h"
#include "host/validate/checks/check.h"
#include "host/validate/probes/node_probe.h"
#include "host/validate/probes/panel_play.h"
#include "host/validate/probes/subject.h"
#include "hostapi/lwxpanel.h"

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

// Every other round leaves some inputs unconnected: a value read through one that the node
// never set is whatever its stack held. Answers where the round runs, with those inputs named.
std::string unconnectedEveryOther(Random& random, const ModuleNode& node,
                                  std::vector<ConnectorValue>& inputs, int round,
                                  const std::string& where) {
    const std::string unconnected =
        round % 2 == 1 ? leaveSomeUnconnected(random, node, inputs) : std::string();
    return unconnected.empty() ? where : where + ", " + unconnected;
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

// Every output at one random spot with these inputs: each value it sets is a number, and the
// spot record comes back as it was handed.
void judgeOutputs(CheckRun& check, Feeds& feeds, ModuleNode& node,
                  const std::vector<ConnectorValue>& inputs, const std::string& where) {
    feeds.feed(inputs);
    Spot spot = randomSpot(check.random(), 0);
    SampleContext context;
    LWNodalAccess access = accessFor(spot, context);
    for (const auto& output : node.outputs()) {
        const std::string what = "output '" + output->name() + "' under " + where;
        check.step(what);
        LWNodalAccess before = access;
        const Probe result = probe(node, *output, access);
        if (std::memcmp(&before, &access, sizeof access) != 0) {
            check.fail(what + " changed the spot record and did not restore it");
            access = before;
        }
        // An output may set no value (the reader then keeps its own); one it sets is a number.
        if (result.written && anyNaN(result)) {
            check.fail(what + " is " + numberText(result.value.numbers[0]) + ", " +
                       numberText(result.value.numbers[1]) + ", " +
                       numberText(result.value.numbers[2]) +
                       " (NaN) from finite inputs of ordinary size");
        }
    }
}

// Ordinary inputs all of one sign: negative, zero or positive.
std::vector<ConnectorValue> inputsOfSign(Random& random, const ModuleNode& node, int sign) {
    std::vector<ConnectorValue> values = ordinaryInputs(random, node);
    for (ConnectorValue& value : values) {
        for (double& number : value.numbers) {
            number = sign * std::fabs(number);
        }
        value.integer = sign * std::abs(value.integer);
    }
    return values;
}

// Render init and a new time in each mode around body, which is handed the words that name the
// mode after under.
template <class Body>
void inBothModes(CheckRun& check, ModuleNode& node, const std::string& under, Body body) {
    for (const int mode : {LW_RENDER_MODE_PREVIEW, LW_RENDER_MODE_FINAL}) {
        const std::string where = under + ", " + modeName(mode);
        check.step("init and new time under " + where);
        if (node.init(mode) != nullptr || node.newTime(15, 0.5) != nullptr) {
            node.cleanup();
            continue;
        }
        body(where);
        node.cleanup();
    }
}

// Negative, zero and positive inputs in turn, in both modes.
void judgeEverySign(CheckRun& check, Feeds& feeds, ModuleNode& node, const std::string& under) {
    static const std::pair<int, const char*> signs[] = {
        {-1, "negative inputs"}, {0, "zero inputs"}, {1, "positive inputs"}};
    inBothModes(check, node, under, [&](const std::string& where) {
        for (const auto& [sign, name] : signs) {
            judgeOutputs(check, feeds, node, inputsOfSign(check.random(), node, sign),
                         where + ", " + name);
        }
    });
}

// Every choice of each choice control in turn (the others as they stand), each with negative,
// zero and positive inputs: a fault of one mode with one sign is met on every run, not drawn.
void sweepChoices(CheckRun& check, HostRun& run, Instance& instance, Feeds& feeds,
                  ModuleNode& node) {
    judgeEverySign(check, feeds, node, settingsName(0));
    OpenPanel open(run, check.server(), instance);
    if (open.panel() == nullptr) {
        return;
    }
    XPanelDriver driver = open.driver();
    // Bounded: a list of a thousand entries is swept in part.
    int choicesLeft = check.scaled(64, 1024);
    for (const XPanelControlRecord& control : driver.panel().controls) {
        if (control.click != nullptr || control.layout() != ValueLayout::Integer) {
            continue;
        }
        const std::vector<std::string> entries = driver.entries(control.id);
        const ControlValue original = driver.shown(control.id);
        if (entries.empty() || !std::holds_alternative<int>(original)) {
            continue;
        }
        for (std::size_t entry = 0; entry < entries.size() && choicesLeft > 0;
             ++entry, --choicesLeft) {
            const std::string under = "control '" + control.label + "' at '" + entries[entry] + "'";
            check.step(under);
            driver.set(control.id, static_cast<int>(entry));
            judgeEverySign(check, feeds, node, under);
        }
        driver.set(control.id, original);
    }
}

void outputsSound(CheckRun& check) {
    {
        HostRun run(check.modulePath());
        auto instance = needInstance(run, check.server());
        ModuleNode& node = nodeOf(*instance);
        {
            Feeds feeds(run.host().nodes(), node);
            sweepChoices(check, run, *instance, feeds, node);
        }
        instance.reset();
        run.unload();
    }
    // Random settings and inputs on top.
    const int rounds = check.scaled(4, 40);
    underSettings(check, check.scaled(3, 16),
                  [&](HostRun& run, ModuleNode& node, const std::string& where) {
                      Random& random = check.random();
                      Feeds feeds(run.host().nodes(), node);
                      for (int round = 0; round < rounds; ++round) {
                          auto inputs = ordinaryInputs(random, node);
                          judgeOutputs(check, feeds, node, inputs,
                                       unconnectedEveryOther(random, node, inputs, round, where));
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
                const std::string under = unconnectedEveryOther(random, node, inputs, round, where);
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

// What a fresh instance's outputs give at one spot, in render mode, with the inputs the draw
// makes: every output in order, or only the one at alone.
std::vector<std::vector<std::uint64_t>> freshResults(CheckRun& check, HostRun& run,
                                                     std::uint64_t draw, const Spot& at,
                                                     std::optional<std::size_t> alone) {
    auto instance = needInstance(run, check.server());
    ModuleNode& node = nodeOf(*instance);
    std::vector<std::vector<std::uint64_t>> results(node.outputs().size());
    {
        Feeds feeds(run.host().nodes(), node);
        Random own(draw);
        feeds.feed(ordinaryInputs(own, node));
        if (node.init(LW_RENDER_MODE_FINAL) == nullptr && node.newTime(15, 0.5) == nullptr) {
            Spot spot = at;
            SampleContext context;
            LWNodalAccess access = accessFor(spot, context);
            for (std::size_t index = 0; index < node.outputs().size(); ++index) {
                if (!alone || *alone == index) {
                    results[index] = probe(node, *node.outputs()[index], access).bits();
                }
            }
        }
        node.cleanup();
    }
    instance.reset();
    return results;
}

// Each output asked for first and alone, of a fresh instance, gives what it gives after the
// outputs before it: a host evaluates only the outputs that are connected.
void outputsAlone(CheckRun& check) {
    HostRun run(check.modulePath());
    std::vector<std::string> names;
    {
        auto instance = needInstance(run, check.server());
        for (const auto& output : nodeOf(*instance).outputs()) {
            names.push_back(output->name());
        }
    }
    if (names.size() < 2) {
        throw NotApplicable("the node has fewer than two outputs");
    }
    const int rounds = check.scaled(3, 20);
    for (int round = 0; round < rounds; ++round) {
        const std::uint64_t draw = check.random().next();
        const Spot spot = randomSpot(check.random(), 0);
        check.step("every output of a fresh instance, in order, twice");
        const auto reference = freshResults(check, run, draw, spot, std::nullopt);
        if (freshResults(check, run, draw, spot, std::nullopt) != reference) {
            throw NotApplicable("two fresh instances differ (see instances.twins)");
        }
        for (std::size_t index = 0; index < names.size(); ++index) {
            check.step("output '" + names[index] + "' alone, first of a fresh instance");
            const auto alone = freshResults(check, run, draw, spot, index);
            if (alone.size() == reference.size() && alone[index] != reference[index]) {
                check.fail("output '" + names[index] +
                           "' asked for alone, first of a fresh instance, differs from what it "
                           "gives after the other outputs: does it use what another output "
                           "computed?");
                break;
            }
        }
    }
    run.unload();
}

} // namespace

std::vector<Check> outputChecks() {
    return {
        {"nodes.outputs", Family::Nodes, 1,
         "under the panel's defaults, every choice of each choice control with negative, zero and "
         "positive inputs, and random settings, in both modes, every value an output sets is a "
         "number (no NaN) from finite inputs of ordinary size (|x| <= 1e6), and the spot record "
         "comes back unchanged",
         isNode, outputsSound},
        {"nodes.determinism", Family::Nodes, 1,
         "the same spot and inputs give the same results bit for bit, twice in a row on a stack "
         "painted anew (no value left uncomputed) and after other evaluations in between",
         isNode, deterministic},
        {"nodes.output-alone", Family::Nodes, 1,
         "each output asked for alone, the first evaluation of a fresh instance, gives bit for bit "
         "what it gives after the other outputs",
         isNode, outputsAlone},
    };
}

} // namespace quarn::host::validate
