// Faults of the host: a global lookup that answers nothing, a creation that fails where the
// host allocates for the module, the host's own code throwing inside an entry. The host
// survives each, and the module copes or says so once, clearly.
#include "host/validate/check.h"
#include "host/validate/subject.h"

namespace quarn::host::validate {

namespace {

constexpr int messagesPerFault = 3;

// One life of the server in a fresh run prepared by prepare; findings for a silent refusal
// and for a flood of messages.
template <class Prepare>
void lifeWith(CheckRun& check, const std::string& what, Prepare&& prepare) {
    check.step("a life with " + what);
    HostRun run(check.modulePath());
    prepare(run.host());
    try {
        auto instance = makeInstance(run, check.server());
        exercise(check, run, *instance);
    } catch (const CreationFailed& refusal) {
        if (refusedSilently(refusal)) {
            check.fail("with " + what + ", creation was refused without a message");
        }
    }
    const auto messages = run.host().messages().messages();
    if (messages.size() > static_cast<std::size_t>(messagesPerFault)) {
        check.fail("with " + what + ", the module reported " + std::to_string(messages.size()) +
                   " messages (first: " + messages.front().first + " " + messages.front().second +
                   ")");
    }
    for (const Message& message : messages) {
        if (message.first.empty() && message.second.empty()) {
            check.fail("with " + what + ", the module reported an empty message");
            break;
        }
    }
    run.unload();
}

void lookupFails(CheckRun& check) {
    const std::vector<std::string> names = globalsAskedFor(check);
    lifeWith(check, "every global lookup failing", [&names](Host& host) {
        for (const std::string& name : names) {
            host.globals().switchOff(name);
        }
    });
}

void creationsFail(CheckRun& check, FaultPlan::Kind kind) {
    check.step("the host's creations in one life");
    const int creations = afterOneLife(
        check, [kind](Host& host) { host.faults().arm(kind, 0); },
        [](Host& host) { return host.faults().creations(); });
    if (creations == 0) {
        throw NotApplicable("the host creates nothing for the server");
    }
    // Each creation in turn at the top level; a spread of them below.
    std::vector<int> chosen;
    const int count = check.scaled(3, creations);
    if (count >= creations) {
        for (int nth = 1; nth <= creations; ++nth) {
            chosen.push_back(nth);
        }
    } else {
        chosen.push_back(1);
        for (int i = 1; i < count; ++i) {
            chosen.push_back(static_cast<int>(check.random().between(2, creations)));
        }
    }
    const char* how = kind == FaultPlan::Kind::Throw ? "the host throwing in creation "
                                                     : "the host failing creation ";
    for (const int nth : chosen) {
        lifeWith(check, how + std::to_string(nth) + " of " + std::to_string(creations),
                 [kind, nth](Host& host) { host.faults().arm(kind, nth); });
    }
}

void allocationFails(CheckRun& check) {
    creationsFail(check, FaultPlan::Kind::Refuse);
}

void hostThrows(CheckRun& check) {
    creationsFail(check, FaultPlan::Kind::Throw);
}

} // namespace

std::vector<Check> faultChecks() {
    return {
        {"faults.lookup-fails", Family::Faults,
         "with every global lookup answering null, the server lives or refuses saying why, and "
         "reports no flood",
         hasHandler, lookupFails},
        {"faults.allocation", Family::Faults,
         "where a creation the host makes for the module fails (inputs, outputs, parameters, "
         "groups, panels), the "
         "server copes or says so once",
         hasHandler, allocationFails},
        {"faults.host-throws", Family::Faults,
         "where the host's own code throws inside an entry the module called, the host answers "
         "failure, and the "
         "server copes or says so once",
         hasHandler, hostThrows},
    };
}

} // namespace quarn::host::validate
