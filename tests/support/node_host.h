// A reference host with the test module loaded, for tests of nodes: creating them in the
// host's graph, feeding their inputs with constants and evaluating their outputs.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "host/nodes/sample.h"
#include "host/run/host.h"
#include "tests/support/paths.h"

namespace quarn::test {

// Connector and output names, and the numbers of a value, as the node tests list them.
using Names = std::vector<std::string>;
using Numbers = std::vector<double>;

// An item ID with the given low 32 bits and, where IDs are wider, bits above them as the host's
// scene hands out, so that anything keeping only the low 32 bits of an ID shows.
LWItemID wideItemID(std::uint32_t low);

// A constant of a numeric connection type from its numbers (one, three or thirteen).
host::ConnectorValue constant(ConnectionType type, const std::vector<double>& numbers);

// Evaluates output of target from four render threads at once, 2000 times each, each thread
// with its own spot; answers per thread how many results right refused.
std::vector<int> wrongFromThreads(host::Node& target, const host::NodeOutput& output,
                                  const std::function<bool(const host::EvaluationSlot&)>& right);

class NodeHost : public ::testing::Test {
protected:
    void SetUp() override { module = &host.load(testModule()); }

    host::ModuleNode& node(const std::string& server = "TestNode") {
        return host.nodes().create(*module, server);
    }

    // Connects a constant source to the named input of node.
    host::ConstantNode& feed(host::Node& target, const std::string& input, ConnectionType type,
                             const std::vector<double>& numbers);

    // Evaluates one output of node for a spot; trace collects the inputs evaluated.
    host::EvaluationSlot evaluate(host::Node& target, const std::string& output,
                                  const host::Spot& spot = {},
                                  std::vector<const host::NodeInput*>* trace = nullptr);

    std::vector<host::Message> errors() const { return host.messages().errors(); }

    // The node globals still held by the module: each accessor acquires, the last one of its
    // kind to go releases, so a global is free again once it saw a release.
    std::vector<std::string> heldNodeGlobals() const;

    host::Host host;
    host::LoadedModule* module = nullptr;
};

} // namespace quarn::test
