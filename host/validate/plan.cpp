#include "host/validate/plan.h"

#include <algorithm>
#include <map>

namespace quarn::host::validate {

namespace {

bool anyMatches(const std::vector<std::string>& patterns, const std::string& name) {
    if (patterns.empty()) {
        return true;
    }
    return std::any_of(patterns.begin(), patterns.end(),
                       [&name](const std::string& pattern) { return matches(pattern, name); });
}

} // namespace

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

ModulePlan planModule(const ChildCommand& command, const std::string& module,
                      double timeoutSeconds) {
    ModulePlan plan;
    plan.path = module;
    ChildTask listing;
    listing.module = module;
    std::vector<std::string> words = command.verb;
    const std::vector<std::string> task = childWords(listing);
    words.insert(words.end(), task.begin(), task.end());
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
    Result listed;
    listed.module = module;
    listed.check = findCheck("module.load");
    judge(listed, child);
    if (listed.status != Status::Pass) {
        listed.status = Status::Fail;
        listed.findings.insert(listed.findings.begin(), "listing the server table failed");
        plan.loadFailure = listed;
    }
    return plan;
}

namespace {

PlannedCheck planned(const std::string& module, const Check& check, std::uint64_t seed,
                     const ServerClasses& server) {
    PlannedCheck one;
    one.result.module = module;
    one.result.server = server.name;
    one.result.check = &check;
    one.result.seed = seed;
    one.server = server;
    return one;
}

} // namespace

std::vector<PlannedCheck> planChecks(const Options& options, const std::vector<ModulePlan>& plans) {
    std::vector<PlannedCheck> all;
    for (int repetition = 0; repetition < std::max(1, options.repeat); ++repetition) {
        const std::uint64_t seed = options.seed + static_cast<std::uint64_t>(repetition);
        for (const ModulePlan& plan : plans) {
            if (plan.refusal) {
                continue;
            }
            if (plan.loadFailure) {
                if (repetition == 0) {
                    PlannedCheck failed{*plan.loadFailure, {}, true};
                    failed.result.seed = seed;
                    all.push_back(failed);
                }
                continue;
            }
            for (const Check& check : allChecks()) {
                if (check.level > options.level || !anyMatches(options.only, check.id)) {
                    continue;
                }
                if (check.moduleWide) {
                    if (options.servers.empty()) {
                        all.push_back(planned(plan.path, check, seed, {}));
                    }
                    continue;
                }
                for (const ServerClasses& server : plan.servers) {
                    if (anyMatches(options.servers, server.name) && check.applies(server)) {
                        all.push_back(planned(plan.path, check, seed, server));
                    }
                }
            }
        }
    }
    return all;
}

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

} // namespace quarn::host::validate
