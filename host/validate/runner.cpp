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

#include "host/core/loader.h"
#include "host/core/memcheck.h"
#include "host/run/host.h"
#include "host/validate/check_child.h"
#include "host/validate/child_process.h"
#include "host/validate/memcheck_findings.h"
#include "host/validate/memcheck_run.h"

namespace quarn::host::validate {

namespace {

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

std::string joined(const std::vector<std::string>& words, char separator) {
    std::string text;
    for (const std::string& word : words) {
        text += (text.empty() ? "" : std::string(1, separator)) + word;
    }
    return text;
}

// The last lines the module and the host printed, for a failure's detail.
std::string outputTail(const std::string& output) {
    constexpr std::size_t tailLines = 12;
    constexpr std::size_t lineWidth = 240;
    std::vector<std::string> all = lines(output);
    std::string tail;
    const std::size_t from = all.size() > tailLines ? all.size() - tailLines : 0;
    for (std::size_t i = from; i < all.size(); ++i) {
        if (!all[i].empty()) {
            tail += "  | " + all[i].substr(0, lineWidth) + "\n";
        }
    }
    return tail.empty() ? "" : "output (last lines):\n" + tail;
}

std::string afterStep(const RecordRead& record) {
    if (record.stepCount == 0) {
        return "before its first step";
    }
    return "after step " + std::to_string(record.stepCount) + " (" + record.lastStep + ")";
}

// What a child came to: only its record's last line is a verdict; its exit, a sanitizer's log
// files and its time decide the rest.
void interpret(Result& result, const ChildRun& child) {
    const ChildOutcome& outcome = child.outcome;
    const RecordRead& record = child.record;
    result.seconds = outcome.seconds;
    result.findings.insert(result.findings.end(), record.findings.begin(), record.findings.end());
    result.warnings = record.warnings;
    result.costs = record.costs;
    result.figures = record.figures;
    const bool cleanEnd = outcome.end == ChildOutcome::End::Exited && outcome.code == 0;
    std::string why;
    if (!child.sanitizerReport.empty()) {
        why = "a sanitizer reported an error " + afterStep(record);
    } else if (!child.memcheckReport.empty()) {
        why = "Valgrind's memcheck reported an error " + afterStep(record);
    } else if (outcome.end == ChildOutcome::End::TimedOut) {
        why = "the check did not end within its time limit (a hang?); killed " + afterStep(record);
    } else if (!record.verdict) {
        why = "the check's process ended without a verdict, " + outcome.describe() + " " +
              afterStep(record);
        if (outcome.end == ChildOutcome::End::NotStarted && !outcome.output.empty()) {
            why += ": " + lines(outcome.output).back();
        }
    } else if (!cleanEnd) {
        why = "the check's process ended with " + outcome.describe() + " after its verdict";
    }
    if (why.empty()) {
        switch (*record.verdict) {
        case Verdict::Pass:
            result.status = record.warnings.empty() ? Status::Pass : Status::Warn;
            return;
        case Verdict::NotApplicable:
            result.status = Status::NotApplicable;
            result.detail = record.notApplicable;
            return;
        case Verdict::Fail:
            result.status = Status::Fail;
            if (!record.lastStep.empty() && result.findings.empty()) {
                result.detail = "last step: " + record.lastStep + "\n";
            }
            result.detail += outputTail(outcome.output);
            return;
        }
    }
    result.status = Status::Fail;
    result.findings.insert(result.findings.begin(), why);
    for (const std::string& line : child.sanitizerReport) {
        result.detail += "  " + line + "\n";
    }
    for (const std::string& line : child.memcheckReport) {
        result.detail += "  " + line + "\n";
    }
    result.detail += outputTail(outcome.output);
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
    const double byLevel = options.level >= 10 ? 600.0 : options.level >= 5 ? 180.0 : 120.0;
    return options.memcheck ? byLevel * memcheckTimeScale : byLevel;
}

const char* statusName(Status status) {
    switch (status) {
    case Status::Pass:
        return "pass";
    case Status::Warn:
        return "warn";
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
    const ChildRun child =
        runCheckChild(command.program, words, timeoutSeconds, command.environment);
    if (child.record.refusal) {
        plan.refusal = *child.record.refusal;
        return plan;
    }
    std::map<std::string, std::size_t> index;
    for (const auto& [hostClass, name] : child.record.servers) {
        auto found = index.find(name);
        if (found == index.end()) {
            index[name] = plan.servers.size();
            plan.servers.push_back({name, {hostClass}});
        } else {
            plan.servers[found->second].classes.push_back(hostClass);
        }
    }
    Result listing;
    listing.module = module;
    listing.check = findCheck("module.load");
    interpret(listing, child);
    if (listing.status != Status::Pass) {
        listing.status = Status::Fail;
        listing.findings.insert(listing.findings.begin(), "listing the server table failed");
        plan.loadFailure = listing;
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
                if (check.level > options.level || !anyMatches(options.only, check.id)) {
                    continue;
                }
                if (check.moduleWide) {
                    if (options.servers.empty()) {
                        jobs.push_back(
                            {{plan.path, "", &check, seed, Status::Pass, {}, {}, {}, 0.0, {}, {}},
                             {}});
                    }
                    continue;
                }
                for (const ServerClasses& server : plan.servers) {
                    if (!anyMatches(options.servers, server.name) || !check.applies(server)) {
                        continue;
                    }
                    jobs.push_back({{plan.path,
                                     server.name,
                                     &check,
                                     seed,
                                     Status::Pass,
                                     {},
                                     {},
                                     {},
                                     0.0,
                                     {},
                                     {}},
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
                words.insert(
                    words.end(),
                    {"--child", job.result.check->id, "--seed", std::to_string(job.result.seed),
                     "--level", std::to_string(options.level), "--budget-evaluation",
                     std::to_string(options.budgets.evaluationSeconds * 1e3), "--budget-startup",
                     std::to_string(options.budgets.startupSeconds * 1e3), "--budget-leak",
                     std::to_string(options.budgets.leakBytesPerInstance / 1024.0)});
                if (!job.server.name.empty()) {
                    words.insert(words.end(), {"--server", job.server.name, "--classes",
                                               joined(job.server.classes, ',')});
                }
                interpret(job.result,
                          runCheckChild(command.program, words, timeout, command.environment));
                if (options.strict && job.result.status == Status::Warn) {
                    job.result.status = Status::Fail;
                    for (const std::string& warning : job.result.warnings) {
                        job.result.findings.push_back("(--strict) " + warning);
                    }
                }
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

std::string replayCommand(const Result& result, const Options& options) {
    std::string command = shellWord(options.invokedAs) + " validate " + shellWord(result.module) +
                          " --level " + std::to_string(options.level) + " --seed " +
                          std::to_string(result.seed);
    const Budgets defaults;
    if (options.budgets.evaluationSeconds != defaults.evaluationSeconds) {
        command +=
            " --budget-evaluation " + std::to_string(options.budgets.evaluationSeconds * 1e3);
    }
    if (options.budgets.startupSeconds != defaults.startupSeconds) {
        command += " --budget-startup " + std::to_string(options.budgets.startupSeconds * 1e3);
    }
    if (options.budgets.leakBytesPerInstance != defaults.leakBytesPerInstance) {
        command +=
            " --budget-leak " + std::to_string(options.budgets.leakBytesPerInstance / 1024.0);
    }
    if (options.sanitize) {
        command += " --sanitize";
    }
    if (options.memcheck) {
        command += " --memcheck";
    }
    if (options.strict) {
        command += " --strict";
    }
    if (result.check != nullptr) {
        command += " --only " + shellWord(result.check->id);
    }
    if (!result.server.empty()) {
        command += " --server " + shellWord(result.server);
    }
    return command;
}

namespace {

// The child's side of its scratch folder: the record opened, the working folder entered. A
// check run by hand has no parent's folder: it makes one of its own and removes it.
class ChildScope {
public:
    ChildScope(const std::string& scratch, const std::string& label) {
        std::error_code error;
        m_before = std::filesystem::current_path(error);
        if (scratch.empty()) {
            m_own = std::filesystem::temp_directory_path(error) /
                    ("quarn-check-" + std::to_string(hashText(label) % 1000000007u) + "-" +
                     std::to_string(std::chrono::steady_clock::now().time_since_epoch().count() %
                                    1000000007));
            std::filesystem::create_directories(m_own, error);
            std::filesystem::current_path(m_own, error);
            return;
        }
        const std::filesystem::path folder(scratch);
        if (!ChildRecord::current().open((folder / recordFileName).string())) {
            throw std::runtime_error("cannot write the record in " + scratch);
        }
        std::filesystem::current_path(folder / workFolderName, error);
    }
    ~ChildScope() {
        std::error_code error;
        std::filesystem::current_path(m_before, error);
        if (!m_own.empty()) {
            std::filesystem::remove_all(m_own, error);
        }
    }
    ChildScope(const ChildScope&) = delete;
    ChildScope& operator=(const ChildScope&) = delete;

private:
    std::filesystem::path m_before;
    std::filesystem::path m_own;
};

} // namespace

std::string selectionProblem(const Options& options, const std::vector<ModulePlan>& plans) {
    std::string checks;
    for (const Check& check : allChecks()) {
        checks += std::string(checks.empty() ? "" : ", ") + check.id + " (level " +
                  std::to_string(check.level) + ")";
    }
    for (const std::string& pattern : options.only) {
        bool known = false;
        bool runs = false;
        for (const Check& check : allChecks()) {
            const bool match = matches(pattern, check.id);
            known = known || match;
            runs = runs || (match && check.level <= options.level);
        }
        if (!known) {
            return "--only '" + pattern + "' names no check; the checks are: " + checks;
        }
        if (!runs) {
            return "--only '" + pattern + "' names no check that runs at level " +
                   std::to_string(options.level) + "; the checks are: " + checks;
        }
    }
    std::string servers;
    for (const ModulePlan& plan : plans) {
        for (const ServerClasses& server : plan.servers) {
            servers += (servers.empty() ? "" : ", ") + server.name;
        }
    }
    // Servers are known once the modules are listed.
    for (const std::string& pattern :
         plans.empty() ? std::vector<std::string>{} : options.servers) {
        bool known = false;
        for (const ModulePlan& plan : plans) {
            for (const ServerClasses& server : plan.servers) {
                known = known || matches(pattern, server.name);
            }
        }
        if (!known) {
            return "--server '" + pattern + "' names no server; the servers are: " +
                   (servers.empty() ? std::string("(none)") : servers);
        }
    }
    return {};
}

int listServersHere(const std::string& module, const std::string& scratch) {
    std::error_code ignored;
    const std::filesystem::path absolute = std::filesystem::absolute(module, ignored);
    const ChildScope scope(scratch, module);
    {
        Host host;
        try {
            const LoadedModule& loaded = host.load(absolute.string());
            for (const ServerInfo& server : loaded.servers()) {
                ChildRecord::current().server(server.hostClass, server.name);
            }
        } catch (const LoadError& error) {
            ChildRecord::current().refusal(error.what());
        }
    }
    ChildRecord::current().verdict(Verdict::Pass);
    return 0;
}

int runOneHere(const std::string& module, const std::string& checkId, const ServerClasses& server,
               std::uint64_t seed, int level, const Budgets& budgets, const std::string& scratch) {
    const Check* check = findCheck(checkId);
    if (check == nullptr) {
        std::fprintf(stderr, "quarnhost: no check '%s'\n", checkId.c_str());
        return 2;
    }
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(module, error);
    Verdict verdict = Verdict::Fail;
    {
        const ChildScope scope(scratch, checkId + server.name);
        CheckRun run(absolute.string(), server, seed, level, checkId);
        run.setBudgets(memcheck::running() ? budgetsUnderMemcheck(budgets) : budgets);
        const MemcheckFindings undefinedValues(run);
        verdict = runCheckHere(*check, run);
    }
    ChildRecord::current().verdict(verdict);
    return 0;
}

} // namespace quarn::host::validate
