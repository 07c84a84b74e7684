// What a check has about it as it runs in its child: the server under test, the seed, the level,
// the budgets, its random numbers, and where its steps and findings go (the child's record).
// The probes take this context; the checks' registry stands apart from it.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/validate/child/random.h"

namespace quarn::host::validate {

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

} // namespace quarn::host::validate
