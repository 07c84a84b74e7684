// What a module costs, measured in the child: its start-up and shut-down, making and
// destroying an instance, and the median of one evaluation of each output in each render mode.
// A cost past its budget fails at once, within the first few evaluations, not as a hang.
#include <algorithm>
#include <chrono>
#include <cstdio>

#include "host/nodes/node_graph.h"
#include "host/validate/checks/check.h"
#include "host/validate/probes/node_probe.h"
#include "host/validate/probes/subject.h"

namespace quarn::host::validate {

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

double median(std::vector<double> values) {
    if (values.empty()) {
        return 0.0;
    }
    const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

std::string millis(double seconds) {
    char text[40];
    std::snprintf(text, sizeof text, "%.3f ms", seconds * 1e3);
    return text;
}

// Evaluations of one output are timed one by one; after this many, a median past the budget
// fails at once.
constexpr int firstJudged = 3;

void measureNode(CheckRun& check) {
    const Budgets& budgets = check.budgets();
    // A start-up past its budget is tried twice more, the fastest judged: a machine busy for a
    // moment is no verdict on the module.
    double startup = 0.0;
    for (int attempt = 0; attempt < 3; ++attempt) {
        check.step("load and start, attempt " + std::to_string(attempt + 1));
        const auto started = Clock::now();
        HostRun trial(check.modulePath());
        const double took = secondsSince(started);
        startup = attempt == 0 ? took : std::min(startup, took);
        trial.unload();
        if (startup <= budgets.startupSeconds) {
            break;
        }
    }
    check.cost("start-up", startup);
    if (startup > budgets.startupSeconds) {
        check.fail("too slow: loading and starting the module took " + millis(startup) +
                   " at the fastest of three (budget " + millis(budgets.startupSeconds) + ")");
    }
    HostRun run(check.modulePath());

    std::vector<double> lives;
    for (int round = 0; round < check.scaled(3, 30); ++round) {
        check.step("create and destroy, round " + std::to_string(round + 1));
        const auto made = Clock::now();
        needInstance(run, check.server()).reset();
        lives.push_back(secondsSince(made));
    }
    check.cost("create and destroy", median(lives));

    auto instance = needInstance(run, check.server());
    ModuleNode& node = nodeOf(*instance);
    Random& random = check.random();
    connectConstants(run.host().nodes(), node, randomInputs(random, node, ValueKind::Finite));
    const int evaluations = check.scaled(15, 201);
    for (const int mode : {LW_RENDER_MODE_PREVIEW, LW_RENDER_MODE_FINAL}) {
        const std::string modeText = mode == LW_RENDER_MODE_FINAL ? "render" : "preview";
        if (node.init(mode) != nullptr || node.newTime(15, 0.5) != nullptr) {
            node.cleanup();
            continue;
        }
        for (const auto& output : node.outputs()) {
            const std::string what = "evaluation of '" + output->name() + "', " + modeText;
            check.step(what);
            std::vector<double> costs;
            for (int i = 0; i < evaluations; ++i) {
                Spot spot = randomSpot(random, 0);
                SampleContext context;
                LWNodalAccess access = accessFor(spot, context);
                const auto start = Clock::now();
                probe(node, *output, access);
                costs.push_back(secondsSince(start));
                if (static_cast<int>(costs.size()) >= firstJudged &&
                    median(costs) > budgets.evaluationSeconds) {
                    break;
                }
            }
            const double typical = median(costs);
            check.cost(what, typical);
            if (typical > budgets.evaluationSeconds) {
                check.fail("too slow: the " + what + " takes " + millis(typical) +
                           " (the median of " + std::to_string(costs.size()) + "; budget " +
                           millis(budgets.evaluationSeconds) + ")");
            }
        }
        node.cleanup();
    }
    instance.reset();
    const auto stopping = Clock::now();
    run.unload();
    check.cost("shut-down", secondsSince(stopping));
}

} // namespace

std::vector<Check> costChecks() {
    return {
        {"nodes.cost", Family::Nodes, 1,
         "start-up within its budget (100 ms by default), and the median evaluation of every "
         "output in both modes within its budget (1 ms by default); start-up, shut-down, create "
         "and destroy and each evaluation are measured and reported",
         isNode, measureNode},
    };
}

} // namespace quarn::host::validate
