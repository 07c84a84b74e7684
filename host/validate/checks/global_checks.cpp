// Globals: every acquisition released by the end of each life, and every global the server
// asks for answered null in turn.
#include <algorithm>

#include "host/validate/checks/check.h"
#include "host/validate/probes/shaped_hostile_data.h"
#include "host/validate/probes/subject.h"
#include "host/validate/probes/watched_io.h"

namespace quarn::host::validate {

namespace {

std::map<std::string, int> heldCounts(Host& host) {
    std::map<std::string, int> held;
    for (const std::string& name : host.globals().requested()) {
        held[name] = host.globals().counts(name).held();
    }
    return held;
}

void reportImbalance(CheckRun& check, Host& host, const std::string& when) {
    for (const std::string& name : host.globals().requested()) {
        const UseCounts counts = host.globals().counts(name);
        if (counts.held() != 0) {
            check.fail("'" + name + "' is still held " + std::to_string(counts.held()) +
                       " time(s) " + when);
        }
        if (counts.unbalancedReleases != 0) {
            check.fail("'" + name + "' was released " + std::to_string(counts.unbalancedReleases) +
                       " time(s) more than it was acquired " + when);
        }
    }
}

// A life of the server must not leave the host holding more than the life before it did.
void balance(CheckRun& check) {
    HostRun run(check.modulePath());
    std::map<std::string, int> afterFirst;
    const int lives = check.scaled(3, 20);
    for (int life = 0; life < lives; ++life) {
        check.step("a whole life, round " + std::to_string(life + 1));
        {
            auto instance = needInstance(run, check.server());
            exercise(check, run, *instance);
        }
        const auto held = heldCounts(run.host());
        if (life == 0) {
            afterFirst = held;
            continue;
        }
        for (const auto& [name, count] : held) {
            const int before = afterFirst.count(name) != 0 ? afterFirst.at(name) : 0;
            if (count > before) {
                check.fail("'" + name + "' is held " + std::to_string(count - before) +
                           " more time(s) after " + std::to_string(life + 1) +
                           " lives than after the first: acquired and never released");
                afterFirst[name] = count;
            }
        }
    }
    check.step("the module shut down and unloaded");
    Host& host = run.host();
    run.unload();
    reportImbalance(check, host, "after the module was unloaded");
}

// How often the server asked the host for each global so far, in any use.
std::map<std::string, int> requestCounts(Host& host) {
    std::map<std::string, int> requests;
    for (const std::string& name : host.globals().requested()) {
        const UseCounts counts = host.globals().counts(name);
        requests[name] = counts.acquired + counts.released + counts.transient + counts.refused;
    }
    return requests;
}

// The globals a load and the use after it asked for more often than a load of plain data did.
std::vector<std::string> askedBeyond(const std::map<std::string, int>& before,
                                     const std::map<std::string, int>& after,
                                     const std::map<std::string, int>& plain) {
    std::vector<std::string> names;
    for (const auto& [name, count] : after) {
        const int earlier = before.count(name) != 0 ? before.at(name) : 0;
        const int usual = plain.count(name) != 0 ? plain.at(name) : 0;
        if (count - earlier > usual) {
            names.push_back(name);
        }
    }
    return names;
}

// A life whose first creation for the module the host fails: the module's path of a failed
// creation.
void failedCreation(CheckRun& check, HostRun& run, const std::string& without) {
    check.step(without + "the host failing its first creation for the module");
    run.host().faults().arm(FaultPlan::Kind::Refuse, 1);
    try {
        auto instance = makeInstance(run, check.server());
        exercise(check, run, *instance);
    } catch (const CreationFailed&) {
        // Whether a refusal says why is faults.allocation's to judge, with every global on.
    }
    run.host().faults().disarm();
}

// The paths that report errors, which a plain life never takes: loads of the server's own data
// with a field set to an extreme (short reads, values out of range), and a creation the host
// fails. Learnt with every global on: every global the server asks for, and for each, the loads
// that asked for it beyond what a load of plain data does, which are its error paths.
struct ErrorPaths {
    std::vector<std::string> globals;
    std::map<std::string, std::vector<ShapedLoad>> loadsAsking;
};

ErrorPaths learnErrorPaths(CheckRun& check) {
    check.step("the globals the server asks for, with every global on, error paths included");
    ErrorPaths paths;
    HostRun run(check.modulePath());
    std::vector<ShapedLoad> loads;
    std::vector<ShapedLoad> plainLoads;
    {
        auto instance = needInstance(run, check.server());
        // Before the life: its panel is closed for good at the end of it.
        if (instance->funcs().save != nullptr && instance->funcs().load != nullptr) {
            loads = shapedLoads(check, run, *instance, 2, 60);
            for (const io::Form form : {io::Form::Object, io::Form::Scene}) {
                plainLoads.push_back(
                    {saveWatched(instance->funcs(), instance->handle(), form).bytes,
                     std::string("its own save in the ") + io::formName(form) + " form"});
            }
        }
        exercise(check, run, *instance);
    }
    Host& host = run.host();
    std::map<std::string, int> plain;
    for (const ShapedLoad& load : plainLoads) {
        const auto before = requestCounts(host);
        loadAndUse(check, run, load);
        for (const auto& [name, count] : requestCounts(host)) {
            const int asked = count - (before.count(name) != 0 ? before.at(name) : 0);
            plain[name] = std::max(plain[name], asked);
        }
    }
    for (const ShapedLoad& load : loads) {
        const auto before = requestCounts(host);
        loadAndUse(check, run, load);
        for (const std::string& name : askedBeyond(before, requestCounts(host), plain)) {
            paths.loadsAsking[name].push_back(load);
        }
    }
    failedCreation(check, run, "");
    paths.globals = host.globals().requested();
    run.unload();
    return paths;
}

void switchedOff(CheckRun& check) {
    const ErrorPaths paths = learnErrorPaths(check);
    for (const std::string& name : paths.globals) {
        check.step("'" + name + "' answered null");
        HostRun run(check.modulePath());
        run.host().globals().switchOff(name);
        const std::string without = "without '" + name + "'";
        exerciseChanged(check, run, without);
        if (const auto asking = paths.loadsAsking.find(name); asking != paths.loadsAsking.end()) {
            for (const ShapedLoad& load : asking->second) {
                loadAndUse(check, run, {load.bytes, without + ", " + load.label});
            }
        }
        failedCreation(check, run, without + ", ");
        Host& host = run.host();
        run.unload();
        reportImbalance(check, host, "without '" + name + "', after the module was unloaded");
    }
}

} // namespace

std::vector<Check> globalChecks() {
    return {
        {"globals.balance", Family::Globals, 1,
         "every global the server acquires is released: no life holds more than the first, none "
         "after unloading",
         hasHandler, balance},
        {"globals.switched-off", Family::Globals, 2,
         "with each global it asks for answered null in turn, the server copes, or refuses "
         "creation saying why, also on its error paths (hostile loads, a creation that fails)",
         hasHandler, switchedOff},
    };
}

} // namespace quarn::host::validate
