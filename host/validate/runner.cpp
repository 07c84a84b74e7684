#include "host/validate/runner.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <map>
#include <mutex>
#include <sstream>
#include <thread>

#include "host/run/host.h"
#include "host/core/loader.h"
#include "host/validate/child_process.h"

namespace quarn::host::validate {

namespace {

constexpr const char* serverLinePrefix = "server\t";

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> all;
    std::istringstream stream(text);
    std::string line;
    while (std::getline(stream, line)) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        all.push_back(line);
    }
    return all;
}

bool startsWith(const std::string& text, const char* start) {
    return text.rfind(start, 0) == 0;
}

std::string joined(const std::vector<std::string>& words, char separator) {
    std::string text;
    for (const std::string& word : words) {
        text += (text.empty() ? "" : std::string(1, separator)) + word;
    }
    return text;
}

// What a child that did not end as a check ends says: its last steps, and the first lines of
// a sanitizer's report or of the failure it printed.
std::string crashDetail(const std::vector<std::string>& output) {
    std::vector<std::string> steps;
    std::vector<std::string> report;
    for (const std::string& line : output) {
        if (startsWith(line, stepPrefix)) {
            steps.push_back(line.substr(std::string(stepPrefix).size()));
        } else if (report.size() < 12 && !line.empty()) {
            const bool sanitizer = line.find("Sanitizer") != std::string::npos ||
                                   line.find("runtime error") != std::string::npos;
            if (sanitizer || !report.empty() || line.find("quarnhost") != std::string::npos ||
                line.find("terminate") != std::string::npos ||
                line.find("what()") != std::string::npos ||
                line.find("Assertion") != std::string::npos) {
                report.push_back(line);
            }
        }
    }
    std::string detail;
    if (!steps.empty()) {
        detail += "last step: " + steps.back() + "\n";
    }
    for (const std::string& line : report) {
        detail += "  " + line + "\n";
    }
    return detail;
}

void interpret(Result& result, const ChildOutcome& outcome) {
    result.seconds = outcome.seconds;
    const std::vector<std::string> output = lines(outcome.output);
    std::string lastStep;
    bool sanitizer = false;
    for (const std::string& line : output) {
        if (startsWith(line, findingPrefix)) {
            result.findings.push_back(line.substr(std::string(findingPrefix).size()));
        } else if (startsWith(line, notApplicablePrefix)) {
            result.detail = line.substr(std::string(notApplicablePrefix).size());
        } else if (startsWith(line, stepPrefix)) {
            lastStep = line.substr(std::string(stepPrefix).size());
        }
        sanitizer = sanitizer || line.find("ERROR: AddressSanitizer") != std::string::npos ||
                    line.find("ERROR: LeakSanitizer") != std::string::npos ||
                    line.find("runtime error:") != std::string::npos ||
                    line.find("WARNING: ThreadSanitizer") != std::string::npos;
    }
    const bool exited = outcome.end == ChildOutcome::End::Exited;
    if (exited && outcome.code == VerdictPass && !sanitizer) {
        result.status = Status::Pass;
        return;
    }
    if (exited && outcome.code == VerdictNotApplicable && !sanitizer) {
        result.status = Status::NotApplicable;
        return;
    }
    result.status = Status::Fail;
    if (exited && outcome.code == VerdictFail && !sanitizer) {
        if (!lastStep.empty() && result.findings.empty()) {
            result.detail = "last step: " + lastStep;
        }
        return;
    }
    std::string why = sanitizer ? "a sanitizer reported an error"
                                : "the check's process ended with " + outcome.describe();
    if (outcome.end == ChildOutcome::End::TimedOut) {
        why = "the check did not end within its time limit (a hang?); killed";
    }
    result.findings.insert(result.findings.begin(), why);
    result.detail = crashDetail(output);
}

std::vector<std::string> childWords(const ChildCommand& command, const std::string& module) {
    std::vector<std::string> words = command.verb;
    words.push_back(module);
    return words;
}

} // namespace

double timeoutFor(const Options& options) {
    if (options.timeoutSeconds > 0.0) {
        return options.timeoutSeconds;
    }
    return options.level >= 10 ? 600.0 : options.level >= 5 ? 180.0 : 120.0;
}

const char* statusName(Status status) {
    switch (status) {
    case Status::Pass:
        return "pass";
    case Status::Fail:
        return "fail";
    case Status::NotApplicable:
        return "n/a";
    }
    return "?";
}

bool matches(const std::string& pattern, const std::string& name) {
    // Iterative glob with one point of return for '*'.
    std::size_t p = 0;
    std::size_t n = 0;
    std::size_t star = std::string::npos;
    std::size_t resume = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == name[n])) {
            ++p;
            ++n;
        } else if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            resume = n;
        } else if (star != std::string::npos) {
            p = star + 1;
            n = ++resume;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') {
        ++p;
    }
    return p == pattern.size();
}

namespace {

bool anyMatches(const std::vector<std::string>& patterns, const std::string& name) {
    if (patterns.empty()) {
        return true;
    }
    return std::any_of(patterns.begin(), patterns.end(),
                       [&name](const std::string& pattern) { return matches(pattern, name); });
}

// A word as a shell reads it back.
std::string shellWord(const std::string& word) {
    if (!word.empty() &&
        word.find_first_not_of(
            "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-_./:=,+@") ==
            std::string::npos) {
        return word;
    }
    std::string quoted = "'";
    for (const char c : word) {
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return quoted + "'";
}

} // namespace

ModulePlan planModule(const ChildCommand& command, const std::string& module,
                      double timeoutSeconds) {
    ModulePlan plan;
    plan.path = module;
    std::vector<std::string> words = childWords(command, module);
    words.push_back("--child-list");
    const ChildOutcome outcome = runChild(command.program, words, timeoutSeconds);
    const std::vector<std::string> output = lines(outcome.output);
    if (outcome.end == ChildOutcome::End::Exited && outcome.code == 2) {
        std::string message;
        for (const std::string& line : output) {
            if (startsWith(line, "quarnhost: ")) {
                message = line.substr(11);
            }
        }
        plan.refusal = message.empty() ? "'" + module + "' cannot be loaded" : message;
        return plan;
    }
    std::map<std::string, std::size_t> index;
    for (const std::string& line : output) {
        if (!startsWith(line, serverLinePrefix)) {
            continue;
        }
        const std::string rest = line.substr(std::string(serverLinePrefix).size());
        const auto tab = rest.find('\t');
        if (tab == std::string::npos) {
            continue;
        }
        const std::string name = rest.substr(tab + 1);
        const std::string hostClass = rest.substr(0, tab);
        auto found = index.find(name);
        if (found == index.end()) {
            index[name] = plan.servers.size();
            plan.servers.push_back({name, {hostClass}});
        } else {
            plan.servers[found->second].classes.push_back(hostClass);
        }
    }
    if (outcome.end != ChildOutcome::End::Exited || outcome.code != 0) {
        Result failure;
        failure.module = module;
        failure.check = findCheck("module.load");
        failure.status = Status::Fail;
        interpret(failure, outcome);
        failure.status = Status::Fail;
        if (failure.findings.empty()) {
            failure.findings.push_back("listing the server table ended with " + outcome.describe());
        }
        plan.loadFailure = failure;
    }
    return plan;
}

std::vector<Result>
runChecks(const ChildCommand& command, const Options& options, const std::vector<ModulePlan>& plans,
          const std::function<void(const Result&, std::size_t, std::size_t)>& progress) {
    struct Job {
        Result result;
        ServerClasses server;
        // Known without a child: the module failed while its table was listed.
        bool decided = false;
    };
    std::vector<Job> jobs;
    for (int repetition = 0; repetition < std::max(1, options.repeat); ++repetition) {
        const std::uint64_t seed = options.seed + static_cast<std::uint64_t>(repetition);
        for (const ModulePlan& plan : plans) {
            if (plan.refusal) {
                continue;
            }
            if (plan.loadFailure) {
                if (repetition == 0) {
                    Job job{*plan.loadFailure, {}, true};
                    job.result.seed = seed;
                    jobs.push_back(job);
                }
                continue;
            }
            for (const Check& check : allChecks()) {
                if (!anyMatches(options.only, check.id)) {
                    continue;
                }
                if (check.moduleWide) {
                    if (options.servers.empty()) {
                        jobs.push_back(
                            {{plan.path, "", &check, seed, Status::Pass, {}, {}, 0.0}, {}});
                    }
                    continue;
                }
                for (const ServerClasses& server : plan.servers) {
                    if (!anyMatches(options.servers, server.name) || !check.applies(server)) {
                        continue;
                    }
                    jobs.push_back(
                        {{plan.path, server.name, &check, seed, Status::Pass, {}, {}, 0.0},
                         server});
                }
            }
        }
    }

    const double timeout = timeoutFor(options);
    std::atomic<std::size_t> next{0};
    std::mutex doneMutex;
    std::vector<std::size_t> finished;
    auto work = [&] {
        for (;;) {
            const std::size_t at = next++;
            if (at >= jobs.size()) {
                return;
            }
            Job& job = jobs[at];
            if (!job.decided) {
                std::vector<std::string> words = childWords(command, job.result.module);
                words.insert(words.end(), {"--child", job.result.check->id, "--seed",
                                           std::to_string(job.result.seed), "--level",
                                           std::to_string(options.level)});
                if (!job.server.name.empty()) {
                    words.insert(words.end(), {"--server", job.server.name, "--classes",
                                               joined(job.server.classes, ',')});
                }
                interpret(job.result, runChild(command.program, words, timeout));
            }
            std::lock_guard lock(doneMutex);
            finished.push_back(at);
        }
    };
    // The workers run the children; this thread only tells of progress.
    std::vector<std::thread> workers;
    const int count = std::max(1, std::min<int>(options.jobs, static_cast<int>(jobs.size())));
    for (int i = 0; i < count; ++i) {
        workers.emplace_back(work);
    }
    std::size_t told = 0;
    while (told < jobs.size()) {
        std::vector<std::size_t> batch;
        {
            std::lock_guard lock(doneMutex);
            batch.assign(finished.begin() + static_cast<std::ptrdiff_t>(told), finished.end());
        }
        for (const std::size_t at : batch) {
            ++told;
            if (progress) {
                progress(jobs[at].result, told, jobs.size());
            }
        }
        if (batch.empty()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    for (std::thread& worker : workers) {
        worker.join();
    }
    std::vector<Result> results;
    for (Job& job : jobs) {
        results.push_back(std::move(job.result));
    }
    return results;
}

std::string replayCommand(const Result& result, int level) {
    std::string command = "quarnhost validate " + shellWord(result.module) + " --level " +
                          std::to_string(level) + " --seed " + std::to_string(result.seed);
    if (result.check != nullptr) {
        command += " --only " + shellWord(result.check->id);
    }
    if (!result.server.empty()) {
        command += " --server " + shellWord(result.server);
    }
    return command;
}

int listServersHere(const std::string& module) {
    Host host;
    const LoadedModule* loaded = nullptr;
    try {
        loaded = &host.load(module);
    } catch (const LoadError& error) {
        std::fprintf(stdout, "quarnhost: %s\n", error.what());
        return 2;
    }
    for (const ServerInfo& server : loaded->servers()) {
        std::fprintf(stdout, "%s%s\t%s\n", serverLinePrefix, server.hostClass.c_str(),
                     server.name.c_str());
    }
    std::fflush(stdout);
    return 0;
}

int runOneHere(const std::string& module, const std::string& checkId, const ServerClasses& server,
               std::uint64_t seed, int level) {
    const Check* check = findCheck(checkId);
    if (check == nullptr) {
        std::fprintf(stderr, "quarnhost: no check '%s'\n", checkId.c_str());
        return 2;
    }
    // A module left without its directories may write where it stands: a folder of the
    // check's own, gone with it.
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(module, error);
    const std::filesystem::path scratch =
        std::filesystem::temp_directory_path(error) /
        ("quarn-check-" + std::to_string(seed) + "-" +
         std::to_string(hashText(checkId + server.name) % 1000000007u) + "-" +
         std::to_string(std::chrono::steady_clock::now().time_since_epoch().count() % 1000000007));
    std::filesystem::create_directories(scratch, error);
    const std::filesystem::path before = std::filesystem::current_path(error);
    std::filesystem::current_path(scratch, error);
    CheckRun run(absolute.string(), server, seed, level, checkId);
    const int verdict = runCheckHere(*check, run);
    std::filesystem::current_path(before, error);
    std::filesystem::remove_all(scratch, error);
    return verdict;
}

} // namespace quarn::host::validate
