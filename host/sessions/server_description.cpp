#include "host/sessions/server_description.h"

#include <algorithm>

#include "host/core/server_names.h"
#include "host/io/block_paths.h"
#include "host/io/text_form.h"
#include "host/nodes/connector_value.h"
#include "host/panels/xpanel_driver.h"
#include "host/sessions/eval_session.h"
#include "host/sessions/panel_subject.h"

namespace quarn::host {

namespace {

std::vector<const ServerInfo*> recordsOf(const LoadedModule& module, const std::string& server) {
    std::vector<const ServerInfo*> records;
    for (const ServerInfo& info : module.servers()) {
        if (info.name == server) {
            records.push_back(&info);
        }
    }
    return records;
}

bool hasInterface(const std::vector<const ServerInfo*>& records) {
    return std::any_of(records.begin(), records.end(), [](const ServerInfo* info) {
        const std::string& name = info->hostClass;
        return name.size() > 9 && name.compare(name.size() - 9, 9, "Interface") == 0;
    });
}

template <class Connectors>
std::vector<PortDescription> portsOf(const Connectors& connectors) {
    std::vector<PortDescription> ports;
    for (const auto& connector : connectors) {
        ports.push_back({connector->name(), connectionTypeName(connector->type())});
    }
    return ports;
}

// The panel of an instance the host keeps, or of one the panel subject makes; none for a
// server without an interface class or whose interface builds none (the Channel Blender).
std::optional<PanelDescription> subjectPanel(Host& host, const LoadedModule& module,
                                             const ServerDescription& description,
                                             const std::string& server,
                                             LWInstance instance = nullptr) {
    if (!hasInterface(description.records)) {
        return std::nullopt;
    }
    try {
        const PanelSubject subject = instance != nullptr
                                         ? PanelSubject(host, module, server, instance)
                                         : PanelSubject(host, module, server);
        return describePanel(XPanelDriver(host.xpanels(), subject.panel()));
    } catch (const NoPanelError&) {
        return std::nullopt;
    } catch (const PanelError& error) {
        throw NodeFailure(std::string("cannot open the panel: ") + error.what());
    }
}

void describeNode(Host& host, const LoadedModule& module, const std::string& server,
                  ServerDescription& description) {
    const EvalSession session(host, module, server);
    ModuleNode& node = session.node();
    description.node = true;
    description.inputs = portsOf(node.inputs());
    description.outputs = portsOf(node.outputs());
    description.saved = saveForScene(node);
    description.panel = subjectPanel(host, module, description, server, node.instance());
}

// A master as the host runs it: created, saved, its options opened as the user opens them
// (an XPanel, or the classic panel its options callback opens), destroyed with the run.
void describeMaster(Host& host, const LoadedModule& module, const std::string& server,
                    ServerDescription& description) {
    description.master = true;
    try {
        MasterInstance& master = host.masters().start(module, server);
        description.saved = saveForScene(master.instanceFuncs(), master.instance());
        host.lwpanels().setUser([&description](LWPanelDriver& user) {
            description.panel = describePanel(user);
            user.close();
        });
        try {
            const OptionsResult result = host.masters().options(master);
            if (result.xpanel != nullptr) {
                description.panel = describePanel(XPanelDriver(host.xpanels(), result.xpanel));
                host.xpanels().destroy(result.xpanel);
            }
        } catch (const MasterError&) {
            // Options that offer no panel: the master has none to describe.
        }
        host.masters().endRun();
    } catch (const MasterError& error) {
        throw NodeFailure(error.what());
    }
}

} // namespace

ServerDescription describeServer(Host& host, const LoadedModule& module,
                                 const std::string& server) {
    ServerDescription description;
    description.records = recordsOf(module, server);
    if (description.records.empty()) {
        throw RequestError("module '" + module.path() + "' " + noSuchServer(module, server, ""));
    }
    if (module.find(LW_NODE_HANDLER_CLASS, server) != nullptr) {
        describeNode(host, module, server, description);
    } else if (module.find(LWMASTER_HANDLER_CLASS, server) != nullptr) {
        describeMaster(host, module, server, description);
    } else {
        description.panel = subjectPanel(host, module, description, server);
    }
    return description;
}

std::vector<std::string> ServerDescription::hostClasses() const {
    std::vector<std::string> classes;
    for (const ServerInfo* info : records) {
        classes.push_back(info->hostClass);
    }
    return classes;
}

io::Bytes saveForScene(const LWInstanceFuncs& funcs, LWInstance instance) {
    std::string error;
    io::Bytes saved = io::saveInstance(funcs, instance, io::Form::Scene, &error);
    if (!error.empty()) {
        throw NodeFailure("save: " + error);
    }
    return saved;
}

io::Bytes saveForScene(const ModuleNode& node) {
    return saveForScene(*node.record().inst, node.instance());
}

std::vector<std::string> savedBlockPaths(const io::Bytes& saved) {
    io::TextReader reader(saved);
    std::vector<std::string> paths;
    for (const io::BlockPath& block : io::blockPaths(reader)) {
        paths.push_back(block.path);
    }
    return paths;
}

} // namespace quarn::host
