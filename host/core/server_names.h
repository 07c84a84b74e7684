// A server name that a module does not have, answered the same way wherever it is asked for
// (panel, describe, eval, master, a scene's node): the module's servers of the kind asked for,
// and the closest one.
#pragma once

#include <string>
#include <vector>

#include "host/core/loader.h"

namespace quarn::host {

// The names of the module's servers of a host class (every class when empty), in table
// order, each once.
std::vector<std::string> serverNames(const LoadedModule& module, const std::string& hostClass);

// "has no node server 'TimeInfo': its node servers are A, B (closest: 'QuarnTimeInfo')", for
// the host class asked for (NodeHandler: node servers, MasterHandler: masters, empty: servers).
std::string noSuchServer(const LoadedModule& module, const std::string& server,
                         const std::string& hostClass);

} // namespace quarn::host
