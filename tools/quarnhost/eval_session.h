// One node on a host for quarnhost eval: created, fed with constants, rendered for one spot,
// and destroyed. Each step throws UsageError for what the command line got wrong.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/nodes/sample.h"
#include "host/run/host.h"

namespace quarn::tool {

// A mistake on the command line (unknown server, input, output or a bad value): exit code 2.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A node refused or failed: exit code 1.
class NodeFailure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct EvalResult {
    std::string output;
    std::optional<std::vector<double>> numbers; // none when the node set no value
};

class EvalSession {
public:
    // Creates the node; throws UsageError for a server the module does not have as a node,
    // NodeFailure with the node's text when it refuses.
    EvalSession(host::Host& host, const host::LoadedModule& module, const std::string& server);
    ~EvalSession();
    EvalSession(const EvalSession&) = delete;
    EvalSession& operator=(const EvalSession&) = delete;

    // "NAME=VALUE": connects a constant of the input's type.
    void connectInput(const std::string& assignment);

    // Init, new time, evaluation of each output (all when none is named) for one spot, cleanup.
    // With a repeat count, the outputs are evaluated that many rounds between one init and
    // cleanup; the results are the last round's.
    std::vector<EvalResult> run(const std::vector<std::string>& outputs, int mode, int frame,
                                double time);

    // The inputs the node evaluated during run, in order, when tracing.
    void trace(bool on) { m_tracing = on; }
    const std::vector<std::string>& calls() const { return m_calls; }
    // How often each input was evaluated, in the order of the first call.
    std::vector<std::pair<std::string, int>> callCounts() const;

    // The spot run evaluates (its time is run's); lit by the scene's lights unless set.
    void setSpot(const host::Spot& spot) { m_spot = spot; }
    // Rounds of evaluation in one run, 1 or more.
    void repeat(int rounds) { m_rounds = rounds; }

    host::ModuleNode& node() const { return *m_node; }

private:
    std::vector<host::NodeOutput*> selectOutputs(const std::vector<std::string>& names) const;

    host::Host& m_host;
    host::ModuleNode* m_node = nullptr;
    bool m_tracing = false;
    std::vector<std::string> m_calls;
    host::Spot m_spot;
    int m_rounds = 1;
};

// A value for a connection type from its text: one number, three or thirteen comma-separated
// numbers, or an integer. Throws UsageError naming what was expected.
host::ConnectorValue parseConnectorValue(ConnectionType type, const std::string& text);

// A number as quarnhost prints it: the shortest text that reads back the same.
std::string formatNumber(double number);

} // namespace quarn::tool
