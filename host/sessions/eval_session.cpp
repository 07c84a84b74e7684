#include "host/sessions/eval_session.h"

#include <algorithm>

#include "host/core/server_names.h"
#include "host/core/text_values.h"
#include "host/nodes/sample.h"
#include "host/run/module_tables.h"
#include "host/scene/illumination.h"

namespace quarn::host {

namespace {

template <class Port>
std::string portNames(const std::vector<std::unique_ptr<Port>>& ports) {
    std::vector<std::string> all;
    for (const auto& port : ports) {
        all.push_back(port->name());
    }
    return joinNames(all);
}

} // namespace

ConnectorValue parseConnectorValue(ConnectionType type, const std::string& text) {
    ConnectorValue value(type);
    if (type == LW_CONNECTION_INTEGER) {
        if (!readWhole(trim(text), value.integer)) {
            throw RequestError("'" + text + "' is not an integer");
        }
        return value;
    }
    const std::size_t count = type == LW_CONNECTION_SCALAR                                   ? 1
                              : type == LW_CONNECTION_MATERIAL                               ? 13
                              : type == LW_CONNECTION_COLOUR || type == LW_CONNECTION_VECTOR ? 3
                                                                                             : 0;
    if (count == 0) {
        throw RequestError(std::string("a ") + connectionTypeName(type) + " value cannot be given");
    }
    const std::vector<std::string> parts = split(text, ',');
    const std::string expected =
        count == 1 ? "one number" : std::to_string(count) + " comma-separated numbers";
    if (parts.size() != count) {
        throw RequestError("'" + text + "' is not " + expected);
    }
    for (std::size_t i = 0; i < count; ++i) {
        double number = 0.0;
        // Infinities and NaN are taken: an upstream node may deliver them too.
        if (!readWhole(trim(parts[i]), number)) {
            throw RequestError("'" + parts[i] + "' is not a number (expected " + expected + ")");
        }
        value.numbers[i] = number;
    }
    return value;
}

EvalSession::EvalSession(Host& host, const LoadedModule& module, const std::string& server)
    : m_host(host), m_module(module), m_server(server) {
    m_spot.illuminate = sceneIllumination();
    if (module.find(LW_NODE_HANDLER_CLASS, server) == nullptr) {
        throw RequestError("module '" + module.path() + "' " +
                           noSuchServer(module, server, LW_NODE_HANDLER_CLASS));
    }
    try {
        m_node = &host.nodes().create(module, server);
    } catch (const CreationRefused& refusal) {
        throw NodeFailure(refusal.what());
    }
}

EvalSession::~EvalSession() {
    m_host.nodes().clear();
}

void EvalSession::connectInput(const std::string& name, const std::string& valueText) {
    NodeInput* input = m_node->input(name);
    if (input == nullptr) {
        throw RequestError("unknown input '" + name + "': the node's inputs are " +
                           portNames(m_node->inputs()));
    }
    ConnectorValue value;
    try {
        value = parseConnectorValue(input->type(), valueText);
    } catch (const RequestError& error) {
        throw RequestError("input '" + name + "' (" + connectionTypeName(input->type()) +
                           "): " + error.what());
    }
    ConstantNode& source = m_host.nodes().createConstant(value);
    m_host.nodes().connect(source.valueOutput(), *input);
}

std::vector<NodeOutput*> EvalSession::selectOutputs(const std::vector<std::string>& names) const {
    std::vector<NodeOutput*> chosen;
    if (names.empty()) {
        for (const auto& output : m_node->outputs()) {
            chosen.push_back(output.get());
        }
        return chosen;
    }
    for (const std::string& name : names) {
        NodeOutput* output = m_node->output(name);
        if (output == nullptr) {
            throw RequestError("unknown output '" + name + "': the node's outputs are " +
                               portNames(m_node->outputs()));
        }
        chosen.push_back(output);
    }
    return chosen;
}

std::vector<EvalResult> EvalSession::run(const std::vector<std::string>& outputs, int mode,
                                         int frame, double time) {
    const std::vector<NodeOutput*> chosen = selectOutputs(outputs);
    if (LWError error = m_node->init(mode)) {
        throw NodeFailure(std::string("init: ") + error);
    }
    if (LWError error = m_node->newTime(frame, time)) {
        m_node->cleanup();
        throw NodeFailure(std::string("new time: ") + error);
    }
    std::vector<const NodeInput*> traced;
    SampleContext context{m_tracing ? &traced : nullptr};
    const CurrentSample current(context);
    Spot spot = m_spot;
    spot.time = time;
    LWNodalAccess access = makeAccess(spot, &context);
    std::vector<EvalResult> results;
    for (int round = 0; round < m_rounds; ++round) {
        results.clear();
        for (NodeOutput* output : chosen) {
            EvaluationSlot slot(output->type());
            m_node->evaluate(*output, &access, slot);
            results.push_back(
                {output->name(), slot.set ? std::optional(numbersOf(slot.value)) : std::nullopt});
        }
    }
    m_node->cleanup();
    for (const NodeInput* input : traced) {
        m_calls.push_back(input->name());
    }
    return results;
}

std::vector<std::pair<std::string, int>> EvalSession::callCounts() const {
    std::vector<std::pair<std::string, int>> counts;
    for (const std::string& call : m_calls) {
        auto found = std::find_if(counts.begin(), counts.end(),
                                  [&call](const auto& entry) { return entry.first == call; });
        if (found == counts.end()) {
            counts.emplace_back(call, 1);
        } else {
            ++found->second;
        }
    }
    return counts;
}

} // namespace quarn::host
