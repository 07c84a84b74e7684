// Globals: every acquisition released by the end of each life, and every global the server
// asks for answered null in turn.
#include "host/validate/check.h"
#include "host/validate/subject.h"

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

void switchedOff(CheckRun& check) {
    for (const std::string& name : globalsAskedFor(check)) {
        check.step("'" + name + "' answered null");
        HostRun run(check.modulePath());
        run.host().globals().switchOff(name);
        exerciseChanged(check, run, "without '" + name + "'");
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
         "creation saying why",
         hasHandler, switchedOff},
    };
}

} // namespace quarn::host::validate
