// A control that takes a value only while an input is connected (a booster's Maximum with its
// Curve): the inputs that would make it take one are found by connecting each in turn.
#include <string>
#include <vector>

#include "host/core/text_values.h"
#include "host/nodes/node_graph.h"
#include "tools/quarnhost/panel_values.h"

namespace quarn::tool {

namespace {

bool showsValue(const host::XPanelDriver& driver, unsigned int control) {
    return !std::holds_alternative<std::monostate>(driver.shown(control));
}

} // namespace

std::vector<std::string> inputsThatShow(host::Host& host, host::ModuleNode& node,
                                        const host::XPanelDriver& driver, unsigned int control) {
    std::vector<host::NodeInput*> open;
    for (const auto& input : node.inputs()) {
        if (!input->connected() && host::isKnownConnectionType(input->type()) &&
            input->type() != LW_CONNECTION_FUNCTION) {
            open.push_back(input.get());
        }
    }
    std::vector<std::string> names;
    for (host::NodeInput* input : open) {
        host::ConstantNode& probe =
            host.nodes().createConstant(host::ConnectorValue(input->type()));
        host.nodes().connect(probe.valueOutput(), *input);
        if (showsValue(driver, control)) {
            names.push_back(input->name());
        }
        host.nodes().destroy(probe);
    }
    return names;
}

void setPanelValueOfNode(host::Host& host, host::ModuleNode& node, host::XPanelDriver& driver,
                         const std::string& assignment) {
    try {
        setPanelValue(driver, assignment);
    } catch (const ControlWaiting& waiting) {
        std::vector<std::string> inputs = inputsThatShow(host, node, driver, waiting.control());
        for (std::string& input : inputs) {
            input = "'" + input + "'";
        }
        const std::string label = driver.control(waiting.control()).label;
        if (inputs.empty()) {
            throw UsageError("panel control '" + label +
                             "' takes no value now, whichever input is connected");
        }
        throw UsageError("panel control '" + label + "' takes a value only while " +
                         (inputs.size() == 1 ? "its input " : "one of its inputs ") +
                         host::joinNames(inputs) + " is connected: give it with --input");
    }
}

} // namespace quarn::tool
