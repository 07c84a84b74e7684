// One server of a module as a person writing scenes needs to know it, learnt from the server
// itself as the host runs it: its records, a node's inputs and outputs, its panel's controls,
// and the blocks a fresh instance saves.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "host/io/data_file.h"
#include "host/panels/panel_description.h"
#include "host/run/host.h"
#include "host/sessions/session_errors.h"

namespace quarn::host {

struct PortDescription {
    std::string name;
    std::string type; // the connection type's name
};

struct ServerDescription {
    std::vector<const ServerInfo*> records; // in table order
    bool node = false;
    bool master = false;
    std::vector<PortDescription> inputs;
    std::vector<PortDescription> outputs;
    std::optional<PanelDescription> panel;
    // The instance saved in the scene form; none for a class the host cannot save.
    std::optional<io::Bytes> saved;

    // The host classes of its records, in table order.
    std::vector<std::string> hostClasses() const;
};

// Creates the server as the host would (a node, a master for a run, or only its interface),
// opens its panel and saves it. Throws RequestError for a server the module lacks, NodeFailure
// when it refuses, cannot be saved or its panel cannot be opened.
ServerDescription describeServer(Host& host, const LoadedModule& module, const std::string& server);

// An instance saved in the scene form; throws NodeFailure with what the save answered.
io::Bytes saveForScene(const LWInstanceFuncs& funcs, LWInstance instance);
io::Bytes saveForScene(const ModuleNode& node);

// The paths of a scene-form save's blocks ("Colour/Base/Value"), in order.
std::vector<std::string> savedBlockPaths(const io::Bytes& saved);

} // namespace quarn::host
