// The validator's checks: each proves one part of the host's contract for one server (or for
// the module as a whole), runs alone in a child process, and is replayed by its name, server
// and seed.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/validate/child/child_record.h"
#include "host/validate/probes/random.h"

namespace quarn::host::validate {

enum class Family { Module, Instances, Globals, Persistence, Panels, Nodes, Masters, Faults };

const char* familyName(Family family);
const std::vector<Family>& allFamilies();

// Host classes by the end of their names: a handler class makes instances, an interface class
// shows an instance's panel.
bool isHandlerClass(const std::string& hostClass);
bool isInterfaceClass(const std::string& hostClass);

// A server of the module as its table lists it: its name and the host classes it has.
struct ServerClasses {
    std::string name;
    std::vector<std::string> classes;

    bool has(const std::string& hostClass) const;
    // A class whose name ends in "Handler": its instances are made through the instance table.
    std::string handlerClass() const;
    // A class whose name ends in "Interface": its panel.
    std::string interfaceClass() const;
};

// Whether the server has a handler class: what every check of instances needs.
bool hasHandler(const ServerClasses& server);

// A check stops early because what it proves does not apply (a server without a panel).
class NotApplicable : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// What a module may cost before the cost checks call it too slow.
struct Budgets {
    double evaluationSeconds = 0.001;    // the median of one evaluation of one output
    double startupSeconds = 0.1;         // loading and starting the module
    double leakBytesPerInstance = 16384; // memory an instance's life may leave in use
};

// One check as it runs in its child: what it is about, its random numbers, and what it found.
class CheckRun {
public:
    CheckRun(std::string modulePath, ServerClasses server, std::uint64_t seed, int level,
             const std::string& checkId);

    const std::string& modulePath() const { return m_modulePath; }
    const ServerClasses& server() const { return m_server; }
    std::uint64_t seed() const { return m_seed; }
    int level() const { return m_level; }
    Random& random() { return m_random; }
    const Budgets& budgets() const { return m_budgets; }
    void setBudgets(const Budgets& budgets) { m_budgets = budgets; }
    // A measured cost, reported with the check's result.
    void cost(const std::string& what, double seconds);
    // Another measured figure, reported with the check's result.
    void figure(const std::string& what, double value, const std::string& unit);

    // A number of rounds that grows with the level: low at level 1, high at level 10.
    int scaled(int atLevel1, int atLevel10) const;

    // What the check is doing now; written at once, so that a crash names its step.
    void step(const std::string& what);
    // A finding. The check goes on (later findings may say more) up to a limit.
    void fail(const std::string& what);
    bool failed() const { return m_failures > 0; }
    // What a sound module may legally have: reported, and a failure only under --strict.
    void warn(const std::string& what);

private:
    std::string m_modulePath;
    ServerClasses m_server;
    std::uint64_t m_seed;
    int m_level;
    Random m_random;
    Budgets m_budgets;
    int m_failures = 0;
    int m_warnings = 0;
};

struct Check {
    const char* id; // "family.name"
    Family family;
    // The lowest level that runs it: level 1 is a smoke run of seconds, costly checks come later.
    int level;
    // One line: what passing proves.
    const char* proves;
    // Whether it applies to a server with these classes; module-wide checks get an empty name.
    bool (*applies)(const ServerClasses& server);
    void (*run)(CheckRun& run);
    // Module-wide: runs once per module, not per server.
    bool moduleWide = false;
};

// Every check, in the order they run and are listed.
const std::vector<Check>& allChecks();
const Check* findCheck(const std::string& id);

// The checks of each family (one file each).
std::vector<Check> moduleChecks();
std::vector<Check> instanceChecks();
std::vector<Check> globalChecks();
std::vector<Check> persistenceChecks();
std::vector<Check> panelChecks();
std::vector<Check> nodeChecks();
std::vector<Check> outputChecks();
std::vector<Check> costChecks();
std::vector<Check> masterChecks();
std::vector<Check> faultChecks();
std::vector<Check> twinChecks();
std::vector<Check> laneChecks();

// Runs one check in this process, catching what escapes it; its steps and findings go to the
// child's record (child_record.h). Answers the verdict, which the caller writes last.
Verdict runCheckHere(const Check& check, CheckRun& run);

} // namespace quarn::host::validate
