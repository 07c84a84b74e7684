// One node on a host, as a user tries one: created, fed with constants, evaluated for one spot
// between init and cleanup, and destroyed.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "host/nodes/sample.h"
#include "host/run/host.h"
#include "host/sessions/session_errors.h"

namespace quarn::host {

struct EvalResult {
    std::string output;
    std::optional<std::vector<double>> numbers; // none when the node set no value
};

class EvalSession {
public:
    // Creates the node; throws RequestError for a server the module does not have as a node,
    // NodeFailure with the node's text when it refuses.
    EvalSession(Host& host, const LoadedModule& module, const std::string& server);
    ~EvalSession();
    EvalSession(const EvalSession&) = delete;
    EvalSession& operator=(const EvalSession&) = delete;

    // Connects a constant of the named input's type, read from its text (parseConnectorValue);
    // throws RequestError for an unknown input or a value that does not read.
    void connectInput(const std::string& name, const std::string& valueText);

    // Init, new time, evaluation of each output (all when none is named) for one spot, cleanup.
    // With a repeat count, the outputs are evaluated that many rounds between one init and
    // cleanup; the results are the last round's. Throws RequestError for an unknown output,
    // NodeFailure when init or new time fails.
    std::vector<EvalResult> run(const std::vector<std::string>& outputs, int mode, int frame,
                                double time);

    // The inputs the node evaluated during run, in order, when tracing.
    void trace(bool on) { m_tracing = on; }
    const std::vector<std::string>& calls() const { return m_calls; }
    // How often each input was evaluated, in the order of the first call.
    std::vector<std::pair<std::string, int>> callCounts() const;

    // The spot run evaluates (its time is run's); lit by the scene's lights unless set.
    void setSpot(const Spot& spot) { m_spot = spot; }
    // Rounds of evaluation in one run, 1 or more.
    void repeat(int rounds) { m_rounds = rounds; }

    ModuleNode& node() const { return *m_node; }
    Host& host() const { return m_host; }
    const LoadedModule& module() const { return m_module; }
    const std::string& server() const { return m_server; }

private:
    std::vector<NodeOutput*> selectOutputs(const std::vector<std::string>& names) const;

    Host& m_host;
    const LoadedModule& m_module;
    std::string m_server;
    ModuleNode* m_node = nullptr;
    bool m_tracing = false;
    std::vector<std::string> m_calls;
    Spot m_spot;
    int m_rounds = 1;
};

// A value for a connection type from its text: one number, three or thirteen comma-separated
// numbers, or an integer. Throws RequestError naming what was expected.
ConnectorValue parseConnectorValue(ConnectionType type, const std::string& text);

} // namespace quarn::host
