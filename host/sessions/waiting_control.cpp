// A control that takes a value only while an input is connected (a booster's Maximum with its
// Curve): the inputs that would make it take one are found by connecting each in turn.
#include <string>
#include <vector>

#include "host/core/text_values.h"
#include "host/nodes/node_graph.h"
#include "host/sessions/panel_values.h"

namespace quarn::host {

namespace {

bool showsValue(const XPanelDriver& driver, unsigned int control) {
    return !std::holds_alternative<std::monostate>(driver.shown(control));
}

} // namespace

std::vector<std::string> inputsThatShow(Host& host, ModuleNode& node, const XPanelDriver& driver,
                                        unsigned int control) {
    std::vector<NodeInput*> open;
    for (const auto& input : node.inputs()) {
        if (!input->connected() && isKnownConnectionType(input->type()) &&
            input->type() != LW_CONNECTION_FUNCTION) {
            open.push_back(input.get());
        }
    }
    std::vector<std::string> names;
    for (NodeInput* input : open) {
        ConstantNode& probe = host.nodes().createConstant(ConnectorValue(input->type()));
        host.nodes().connect(probe.valueOutput(), *input);
        if (showsValue(driver, control)) {
            names.push_back(input->name());
        }
        host.nodes().destroy(probe);
    }
    return names;
}

void setPanelValueOfNode(Host& host, ModuleNode& node, XPanelDriver& driver,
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
            throw RequestError("panel control '" + label +
                               "' takes no value now, whichever input is connected");
        }
        throw RequestError("panel control '" + label + "' takes a value only while " +
                           (inputs.size() == 1 ? "its input " : "one of its inputs ") +
                           joinNames(inputs) + " is connected: give it with --input");
    }
}

} // namespace quarn::host
