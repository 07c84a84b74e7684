#include "host/core/server_names.h"

#include <algorithm>

#include "host/core/closest_name.h"
#include "hostapi/lwmaster.h"
#include "hostapi/lwnode.h"

namespace quarn::host {

std::vector<std::string> serverNames(const LoadedModule& module, const std::string& hostClass) {
    std::vector<std::string> names;
    for (const ServerInfo& server : module.servers()) {
        if ((hostClass.empty() || server.hostClass == hostClass) &&
            std::find(names.begin(), names.end(), server.name) == names.end()) {
            names.push_back(server.name);
        }
    }
    return names;
}

std::string noSuchServer(const LoadedModule& module, const std::string& server,
                         const std::string& hostClass) {
    const std::string kind = hostClass == LW_NODE_HANDLER_CLASS    ? "node server"
                             : hostClass == LWMASTER_HANDLER_CLASS ? "master"
                                                                   : "server";
    return "has no " + kind + " '" + server + "': its " + kind + "s are " +
           namesAndClosest(server, serverNames(module, hostClass));
}

} // namespace quarn::host
