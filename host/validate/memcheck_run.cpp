#include "host/validate/memcheck_run.h"

#include <cstdlib>
#include <filesystem>

#include "host/validate/child/check_child.h"
#include "host/validate/probes/sanitizer_runtime.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) ||                         \
    __has_feature(memory_sanitizer)
#define QUARN_SANITIZED_BUILD 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define QUARN_SANITIZED_BUILD 1
#endif

namespace quarn::host::validate {

namespace {

// Why this build of quarnhost cannot run under Valgrind at all; empty when it can.
std::string buildProblem() {
#if defined(_WIN32)
    return "Valgrind runs on Linux and macOS only: --memcheck is not in the Windows build";
#elif defined(QUARN_SANITIZED_BUILD)
    return "this quarnhost was built with a sanitizer (AddressSanitizer or ThreadSanitizer), and "
           "a sanitizer's runtime and Valgrind do not mix: use a quarnhost built without one "
           "(cmake --preset release)";
#else
    return {};
#endif
}

std::string valgrindOnPath() {
    const char* path = std::getenv("PATH");
    std::string folders = path != nullptr ? path : "/usr/bin:/bin";
    std::size_t start = 0;
    while (start <= folders.size()) {
        const std::size_t colon = folders.find(':', start);
        const std::string folder =
            folders.substr(start, colon == std::string::npos ? std::string::npos : colon - start);
        const std::filesystem::path candidate =
            std::filesystem::path(folder.empty() ? "." : folder) / "valgrind";
        std::error_code error;
        if (std::filesystem::is_regular_file(candidate, error)) {
            return candidate.string();
        }
        if (colon == std::string::npos) {
            break;
        }
        start = colon + 1;
    }
    return {};
}

} // namespace

std::string memcheckHelp() {
    const std::string does = "Run every check under Valgrind's memcheck: an output, a saved field "
                             "or a text the module hands over with undefined bytes fails its "
                             "check, as does any error memcheck reports (slow: about ten times "
                             "the time limits)";
    const std::string problem = buildProblem();
    return problem.empty() ? does : does + " (not in this build: " + problem + ")";
}

std::string memcheckProblem(const Options& options) {
    if (std::string problem = buildProblem(); !problem.empty()) {
        return "--memcheck: " + problem;
    }
    if (options.sanitize) {
        return "--memcheck and --sanitize do not mix: a sanitizer's runtime does not run under "
               "Valgrind; validate with one or the other";
    }
    if (valgrindOnPath().empty()) {
        return "--memcheck: valgrind is not installed (no valgrind on the PATH; on Debian: "
               "apt-get install valgrind)";
    }
#ifndef _WIN32
    for (const std::string& module : options.modules) {
        std::optional<std::string> runtime;
        try {
            runtime = sanitizerRuntimeOf(neededLibraries(module));
        } catch (const std::exception&) {
            continue; // the loader's own message says what is wrong with the file
        }
        if (runtime) {
            return "--memcheck: " + module + " was built with a sanitizer (it needs " + *runtime +
                   "), whose runtime does not run under Valgrind: build it without one, or "
                   "validate it with --sanitize instead";
        }
    }
#endif
    return {};
}

ChildCommand underMemcheck(const ChildCommand& command) {
    ChildCommand wrapped = command;
    wrapped.program = valgrindOnPath();
    // The child's TMPDIR is its scratch folder's work/ (check_child.cpp), so its log lies in
    // the scratch folder beside its record, where the parent reads it.
    wrapped.verb = {"--tool=memcheck",
                    "--quiet",
                    std::string("--log-file=%q{TMPDIR}/../") + memcheckLogName + ".%p",
                    "--track-origins=yes",
                    "--num-callers=16",
                    "--leak-check=no",
                    "--vgdb=no",
                    "--child-silent-after-fork=yes",
                    command.program};
    wrapped.verb.insert(wrapped.verb.end(), command.verb.begin(), command.verb.end());
    return wrapped;
}

} // namespace quarn::host::validate
