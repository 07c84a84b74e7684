// What a check puts under test: a host run with the module loaded, and instances of a server
// made through its handler class, as the host makes them.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/masters/server_instance.h"
#include "host/run/host.h"
#include "host/validate/child/check_run.h"
#include "hostapi/lwhandler.h"

namespace quarn::host::validate {

// A server that would not make an instance; what() is its reason.
using CreationFailed = InstanceRefused;

// One run of the host with the module loaded; the module is shut down and unloaded when the
// run ends. Only one run lives at a time.
class HostRun {
public:
    explicit HostRun(const std::string& modulePath, HostIdentity identity = {});
    ~HostRun();
    HostRun(const HostRun&) = delete;
    HostRun& operator=(const HostRun&) = delete;

    Host& host() { return *m_host; }
    const LoadedModule& module() const { return *m_module; }
    // Shuts the module down and unloads it while the host still answers for its globals.
    void unload();

private:
    std::unique_ptr<Host> m_host;
    const LoadedModule* m_module = nullptr;
};

// An instance of a server, through whichever handler class it has, made and torn down as the
// host does (host/masters/server_instance.h): a master is one of its own.
class Instance : public ServerInstance {
public:
    using ServerInstance::ServerInstance;
};

// Whether a refusal came without a text of the server's own.
bool refusedSilently(const CreationFailed& refusal);

// Makes an instance of the server in the run. Throws CreationFailed with the server's reason,
// or NotApplicable when the server has no handler class.
std::unique_ptr<Instance> makeInstance(HostRun& run, const ServerClasses& server);

// Like makeInstance, for checks that need an instance to prove anything else: a refusal is
// instances.life-cycle's finding, so here it only makes the check not apply.
std::unique_ptr<Instance> needInstance(HostRun& run, const ServerClasses& server);

// The server's whole life as a host gives it, once: description, items, for nodes inputs
// connected and outputs evaluated in a render, save and load in both forms, its panel opened
// and read, for masters some events. Findings go to check; a step that cannot be done is
// skipped. Used where a check proves that the server copes with a changed host.
void exercise(CheckRun& check, HostRun& run, Instance& instance);

// Makes an instance in a host changed on purpose and exercises it. The server may refuse
// creation there, but saying why: a refusal without a message is a finding, put after what.
void exerciseChanged(CheckRun& check, HostRun& run, const std::string& what);

// One whole life of the server in a fresh run prepared by prepare; answers what read finds in
// the host afterwards, before the module is unloaded. For checks that learn from a plain life
// what to take away in the next ones.
template <class Prepare, class Read>
auto afterOneLife(CheckRun& check, Prepare&& prepare, Read&& read) {
    HostRun run(check.modulePath());
    prepare(run.host());
    {
        auto instance = needInstance(run, check.server());
        exercise(check, run, *instance);
    }
    auto found = read(run.host());
    run.unload();
    return found;
}

// A render of one frame in the given mode: init, new time, every output evaluated once at a
// random spot, cleanup.
void renderOnce(CheckRun& check, ModuleNode& node, int mode);

// The globals the server asks for in one life.
std::vector<std::string> globalsAskedFor(CheckRun& check);

// The description line, checked: readable text of sensible length, or null.
void checkDescription(CheckRun& check, Instance& instance);

} // namespace quarn::host::validate
