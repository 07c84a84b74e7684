// quarnhost list: the server table of a module, one row per record in table order.
#include <cstdio>
#include <iostream>
#include <nlohmann/json.hpp>
#include <string>

#include "host/run/host.h"
#include "tools/quarnhost/commands.h"
#include "tools/quarnhost/failure_output.h"
#include "tools/quarnhost/messages.h"
#include "tools/quarnhost/table_printer.h"

namespace quarn::tool {

namespace {

struct ListOptions {
    std::string module;
    bool json = false;
};

int runList(const ListOptions& options) {
    host::Host host;
    const host::LoadedModule* module = loadModule(host, options.module);
    if (module == nullptr) {
        return 1;
    }
    if (options.json) {
        nlohmann::ordered_json rows = nlohmann::ordered_json::array();
        for (const host::ServerInfo& server : module->servers()) {
            rows.push_back({{"hostClass", server.hostClass},
                            {"name", server.name},
                            {"userName", server.userName},
                            {"commandGroup", server.commandGroup},
                            {"nodeGroup", server.nodeGroup},
                            {"description", server.description}});
        }
        const nlohmann::ordered_json result = {
            {"module", options.module}, {"servers", rows}, {"messages", messagesJson(host)}};
        printJson(result);
        return 0;
    }
    TablePrinter table(
        {"HOST CLASS", "SERVER", "USER NAME", "COMMAND GROUP", "NODE GROUP", "DESCRIPTION"});
    for (const host::ServerInfo& server : module->servers()) {
        table.add({server.hostClass, server.name, server.userName, server.commandGroup,
                   server.nodeGroup, server.description});
    }
    std::cout << options.module << ": " << module->servers().size() << " server records\n";
    table.print(std::cout);
    printMessages(host, std::cerr);
    return 0;
}

} // namespace

Verb addListCommand(CLI::App& app) {
    auto options = std::make_shared<ListOptions>();
    CLI::App* list = app.add_subcommand("list", "List the server table of a module");
    list->add_option("module", options->module, "The module file")->required();
    list->add_flag("--json", options->json, "Print the table as JSON");
    return {list, [options] {
                return runList(*options);
            }};
}

} // namespace quarn::tool
