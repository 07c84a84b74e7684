// quarnhost validate: every server of any module put through the host's whole contract, each
// check in a child process of its own with a watchdog, at a level of thoroughness and under a
// printed seed that replays the run.
#include <cstdio>
#include <iostream>
#include <memory>
#include <optional>
#include <random>

#include "host/validate/child/check_child.h"
#include "host/validate/child/child_command_line.h"
#include "host/validate/child/child_process.h"
#include "host/validate/child_entry.h"
#include "host/validate/children_command.h"
#include "host/validate/memcheck_run.h"
#include "host/validate/plan.h"
#include "host/validate/pool.h"
#include "tools/quarnhost/commands.h"
#include "tools/quarnhost/failure_output.h"
#include "tools/quarnhost/validate_report.h"

#ifdef _WIN32
#include <io.h>
#define isatty _isatty
#define fileno _fileno
#else
#include <unistd.h>
#endif

namespace quarn::tool {

namespace validate = host::validate;

namespace {

// "seed 812", or "seed 812 to 813" for a run repeated under several seeds.
std::string seedsText(const validate::Options& run) {
    std::string text = "seed " + std::to_string(run.seed);
    if (run.repeat > 1) {
        text += " to " + std::to_string(run.seed + static_cast<std::uint64_t>(run.repeat) - 1);
    }
    return text;
}

struct ValidateOptions {
    validate::Options run;
    std::string seedText;
    bool json = false;
    bool listChecks = false;
    std::string junit;
    double evaluationBudgetMs = validate::Budgets{}.evaluationSeconds * 1e3;
    double startupBudgetMs = validate::Budgets{}.startupSeconds * 1e3;
    double leakBudgetKiB = validate::Budgets{}.leakBytesPerInstance / 1024.0;
};

int runValidate(ValidateOptions& options) {
    if (options.listChecks) {
        printCheckList(std::cout, options.json);
        return 0;
    }
    validate::Options& run = options.run;
    if (options.seedText.empty()) {
        run.seed = std::random_device{}() % 1000000000u;
    } else {
        try {
            run.seed = std::stoull(options.seedText);
        } catch (const std::exception&) {
            sayError("quarnhost: --seed '%s' is not a whole number\n", options.seedText.c_str());
            return 2;
        }
    }
    if (run.modules.empty()) {
        sayError("quarnhost: validate needs a module file (or --list-checks)\n");
        return 2;
    }
    if (const std::string problem = validate::selectionProblem(run, {}); !problem.empty()) {
        sayError("quarnhost: %s\n", problem.c_str());
        return 2;
    }
    validate::ChildCommand command;
    try {
        command = validate::childrenCommand(run, validate::currentProgram());
    } catch (const validate::ChildrenRefused& refused) {
        sayError("quarnhost: %s\n", refused.what());
        return 2;
    }
    std::ostream& out = options.json ? std::cerr : std::cout;
    out << "quarnhost validate: level " << run.level << ", " << seedsText(run) << ", " << run.jobs
        << " job(s), " << validate::timeoutFor(run) << " s a check at most\n";
    if (run.sanitize) {
        out << "the checks run with " << command.environment.front().second << " preloaded\n";
    }
    if (run.memcheck) {
        out << "the checks run under " << command.program << " --tool=memcheck\n";
    }
    out << std::flush;

    // A validator stopped by a signal or Ctrl-C leaves no child and no scratch folder behind.
    validate::endChildrenWhenStopped(&validate::removeScratchFolders);
    std::vector<validate::ModulePlan> plans;
    for (const std::string& module : run.modules) {
        plans.push_back(validate::planModule(command, module, validate::timeoutFor(run)));
        validate::suggestSanitize(plans.back(), run.sanitize);
        if (plans.back().refusal) {
            sayError("quarnhost: %s\n", plans.back().refusal->c_str());
            return 2;
        }
    }
    if (const std::string problem = validate::selectionProblem(run, plans); !problem.empty()) {
        sayError("quarnhost: %s\n", problem.c_str());
        return 2;
    }

    const bool terminal = isatty(fileno(stderr)) != 0;
    const auto results = validate::runChecks(
        command, run, plans,
        [terminal](const validate::Result& result, std::size_t done, std::size_t all) {
            if (terminal) {
                std::fprintf(stderr, "\r\033[K[%zu/%zu] %s %s", done, all,
                             result.check != nullptr ? result.check->id : "",
                             result.server.c_str());
                if (done == all) {
                    std::fprintf(stderr, "\r\033[K");
                }
                std::fflush(stderr);
            }
        });

    if (results.empty()) {
        sayError("quarnhost: no check applies to what --only, --server and --level "
                 "chose (module-wide checks run without --server)\n");
        return 2;
    }
    std::size_t failed = 0;
    std::size_t passed = 0;
    std::size_t warned = 0;
    for (const validate::Result& result : results) {
        failed += result.status == validate::Status::Fail ? 1 : 0;
        warned += result.status == validate::Status::Warn ? 1 : 0;
        passed += result.status == validate::Status::Pass || result.status == validate::Status::Warn
                      ? 1
                      : 0;
    }
    printFailures(out, results, run);
    printTable(out, plans, results);
    out << passed << " passed"
        << (warned > 0 ? " (" + std::to_string(warned) + " with warnings)" : "") << ", " << failed
        << " failed, " << results.size() - passed - failed << " not applicable (" << seedsText(run)
        << ")\n";
    if (options.json) {
        tool::printJson(std::cout, run, results);
    }
    if (!options.junit.empty()) {
        try {
            writeJUnit(options.junit, run, results);
        } catch (const std::exception& error) {
            sayError("quarnhost: %s\n", error.what());
            return 2;
        }
    }
    return failed == 0 ? 0 : 1;
}

} // namespace

std::optional<int> runValidateChild(int argc, char** argv) {
    if (argc < 2 || std::string(argv[1]) != "validate") {
        return std::nullopt;
    }
    const std::vector<std::string> words(argv + 2, argv + argc);
    if (!validate::asksForChild(words)) {
        return std::nullopt;
    }
    try {
        return validate::runChildTask(validate::readChildWords(words));
    } catch (const validate::ChildWordsError& error) {
        sayError("quarnhost: validate: %s\n", error.what());
        return 2;
    }
}

Verb addValidateCommand(CLI::App& app) {
    auto options = std::make_shared<ValidateOptions>();
    CLI::App* command =
        app.add_subcommand("validate", "Put every server of modules through the host's whole "
                                       "contract, each check in a child process");
    command->add_option("modules", options->run.modules, "The module files");
    command->add_flag("--list-checks", options->listChecks,
                      "List every check with its family, its level and what it proves (with "
                      "--json, as JSON)");
    command
        ->add_option("--level", options->run.level,
                     "Thoroughness from 1 (a smoke run) to 10 (exhaustive); 5 by default")
        ->check(CLI::Range(1, 10));
    command->add_option("--seed", options->seedText,
                        "The seed of the random choices (printed; replays a run)");
    command
        ->add_option("--repeat", options->run.repeat,
                     "Run everything under N seeds, from the seed on")
        ->check(CLI::Range(1, 100000));
    command
        ->add_option("--only", options->run.only,
                     "Only the checks matching these patterns ('nodes.*', comma-separated)")
        ->delimiter(',');
    command
        ->add_option("--server", options->run.servers, "Only the servers matching these patterns")
        ->delimiter(',');
    command
        ->add_option("--timeout", options->run.timeoutSeconds,
                     "Seconds a check may take before it is killed")
        ->check(CLI::Range(0.1, 86400.0));
    command
        ->add_option("--budget-evaluation", options->evaluationBudgetMs,
                     "Milliseconds the median evaluation of an output may take (1 by default)")
        ->check(CLI::Range(0.001, 1e6));
    command
        ->add_option("--budget-startup", options->startupBudgetMs,
                     "Milliseconds loading and starting the module may take (100 by default)")
        ->check(CLI::Range(0.001, 1e6));
    command
        ->add_option("--budget-leak", options->leakBudgetKiB,
                     "KiB of memory one instance's life may leave in use (16 by default)")
        ->check(CLI::Range(0.0, 1e9));
    command->add_flag("--sanitize", options->run.sanitize,
                      "Run the checks under the sanitizer runtime the modules were built with "
                      "(preloaded; its reports fail the check that caused them)");
    command->add_flag("--memcheck", options->run.memcheck, validate::memcheckHelp());
    command->add_flag("--strict", options->run.strict,
                      "Fail the checks that found only warnings (findings a sound module may "
                      "legally have)");
    command->add_option("--jobs", options->run.jobs, "Checks run side by side")
        ->check(CLI::Range(1, 256));
    command->add_flag(
        "--json", options->json,
        "Print the results as JSON on standard output (the report goes to standard error)");
    command->add_option("--junit", options->junit, "Write the results as JUnit XML into FILE");
    return {command, [options, command] {
                // Replay lines name the validator as it was invoked, so that they run as printed.
                if (const CLI::App* program = command->get_parent();
                    program != nullptr && !program->get_name().empty()) {
                    options->run.invokedAs = program->get_name();
                }
                options->run.budgets = {options->evaluationBudgetMs / 1e3,
                                        options->startupBudgetMs / 1e3,
                                        options->leakBudgetKiB * 1024.0};
                return runValidate(*options);
            }};
}

} // namespace quarn::tool
