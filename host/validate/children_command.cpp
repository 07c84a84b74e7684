#include "host/validate/children_command.h"

#include <optional>

#include "host/validate/memcheck_run.h"
#include "host/validate/probes/sanitizer_runtime.h"

namespace quarn::host::validate {

namespace {

// The environment in which the children run the modules under their sanitizer's runtime.
EnvironmentChanges sanitizerEnvironment(const Options& run) {
#ifdef _WIN32
    (void)run;
    throw ChildrenRefused("--sanitize preloads a sanitizer runtime, which this system does not "
                          "do; run the validator under the runtime by hand (docs/validate.md)");
#else
    std::optional<std::string> runtime;
    for (const std::string& module : run.modules) {
        std::optional<std::string> own;
        try {
            own = sanitizerRuntimeOf(neededLibraries(module));
        } catch (const std::exception& error) {
            throw ChildrenRefused(std::string("--sanitize: ") + error.what());
        }
        if (!own) {
            throw ChildrenRefused(
                "--sanitize: " + module +
                " was not built with a sanitizer (no sanitizer runtime among the libraries it "
                "needs); build it with -fsanitize=address, or validate it without --sanitize");
        }
        if (runtime && *runtime != *own) {
            throw ChildrenRefused("--sanitize: the modules need different sanitizer runtimes (" +
                                  *runtime + ", " + *own + "); validate them one at a time");
        }
        runtime = own;
    }
    return preloadEnvironment(*runtime);
#endif
}

} // namespace

ChildCommand childrenCommand(const Options& run, const std::string& program) {
    ChildCommand command{program, {"validate"}, {}};
    if (run.memcheck) {
        if (const std::string problem = memcheckProblem(run); !problem.empty()) {
            throw ChildrenRefused(problem);
        }
        command = underMemcheck(command);
    }
    if (run.sanitize) {
        command.environment = sanitizerEnvironment(run);
    }
    return command;
}

void suggestSanitize(ModulePlan& plan, bool sanitize) {
    if (!plan.loadFailure || sanitize) {
        return;
    }
    try {
        if (const auto runtime = sanitizerRuntimeOf(neededLibraries(plan.path))) {
            plan.loadFailure->findings.push_back("the module needs the sanitizer runtime " +
                                                 *runtime + ": validate it with --sanitize");
        }
    } catch (const std::exception&) {
        // The loader's own message says what is wrong with the file.
    }
}

} // namespace quarn::host::validate
