// Faults of the host: a global lookup that answers nothing, a creation that fails where the
// host allocates for the module, the host's own code throwing inside an entry. The host
// survives each, and the module copes or says so once, clearly.
#include "host/validate/checks/check.h"
#include "host/validate/probes/subject.h"

namespace quarn::host::validate {

namespace {

constexpr std::size_t messagesPerFault = 3;

// Lives of the server, each in a fresh run, all drawing the same random values, so that the
// messages of a life with a fault can be set against those of the same life without one: a
// server that reports something on every evaluation (a node fed a value it refuses) is not
// charged with a flood that the fault did not cause.
class FaultLives {
public:
    explicit FaultLives(CheckRun& check) : m_check(check), m_start(check.random()) {
        m_baseline = live("no fault", [](Host&) {}).size();
    }

    // One life with the fault that prepare arms; findings for a silent refusal and for a
    // flood of messages beyond the life without a fault.
    template <class Prepare>
    void withFault(const std::string& what, Prepare&& prepare) {
        const std::vector<Message> messages = live(what, std::forward<Prepare>(prepare));
        if (messages.size() > m_baseline + messagesPerFault) {
            m_check.fail("with " + what + ", the module reported " +
                         std::to_string(messages.size()) + " messages against " +
                         std::to_string(m_baseline) + " without the fault (first: " +
                         messages.front().first + " " + messages.front().second + ")");
        }
        for (const Message& message : messages) {
            if (message.first.empty() && message.second.empty()) {
                m_check.fail("with " + what + ", the module reported an empty message");
                break;
            }
        }
    }

private:
    template <class Prepare>
    std::vector<Message> live(const std::string& what, Prepare&& prepare) {
        m_check.step("a life with " + what);
        m_check.random() = m_start;
        HostRun run(m_check.modulePath());
        prepare(run.host());
        exerciseChanged(m_check, run, "with " + what);
        std::vector<Message> messages = run.host().messages().messages();
        run.unload();
        return messages;
    }

    CheckRun& m_check;
    const Random m_start;
    std::size_t m_baseline = 0;
};

void lookupFails(CheckRun& check) {
    // Those asked for in a plain life and every other the host offers: a module may ask for one
    // only on a path that a host without the others takes.
    const std::vector<std::string> names = globalsAskedFor(check);
    FaultLives(check).withFault("every global lookup failing", [&names](Host& host) {
        for (const std::string& name : names) {
            host.globals().switchOff(name);
        }
        for (const std::string& name : host.globals().offered()) {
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
    FaultLives lives(check);
    for (const int nth : chosen) {
        lives.withFault(how + std::to_string(nth) + " of " + std::to_string(creations),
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
        {"faults.lookup-fails", Family::Faults, 3,
         "with every global lookup answering null, the server lives or refuses saying why, and "
         "reports no flood",
         hasHandler, lookupFails},
        {"faults.allocation", Family::Faults, 3,
         "where a creation the host makes for the module fails (inputs, outputs, parameters, "
         "groups, panels), the "
         "server copes or says so once",
         hasHandler, allocationFails},
        {"faults.host-throws", Family::Faults, 3,
         "where the host's own code throws inside an entry the module called, the host answers "
         "failure, and the "
         "server copes or says so once",
         hasHandler, hostThrows},
    };
}

} // namespace quarn::host::validate
