// quarnhost dump: the block tree of a saved file of either form.
#include <cstdio>
#include <iostream>
#include <stdexcept>
#include <string>

#include "host/io/data_file.h"
#include "host/io/dump.h"
#include "tools/quarnhost/commands.h"
#include "tools/quarnhost/failure_output.h"

namespace quarn::tool {

namespace {

int runDump(const std::string& path) {
    try {
        const host::io::Bytes data = host::io::readFile(path);
        if (!host::io::dumpBlocks(data, std::cout)) {
            sayError("quarnhost: '%s' is cut short or malformed (marked above)\n", path.c_str());
            return 1;
        }
    } catch (const host::io::FormatError& error) {
        sayError("quarnhost: cannot dump '%s': %s\n", path.c_str(), error.what());
        return 1;
    } catch (const std::runtime_error& error) {
        sayError("quarnhost: cannot dump %s\n", error.what());
        return 1;
    }
    return 0;
}

} // namespace

Verb addDumpCommand(CLI::App& app) {
    auto path = std::make_shared<std::string>();
    CLI::App* dump = app.add_subcommand("dump", "Print the block tree of a saved file");
    dump->add_option("file", *path, "A file of the object form or the scene form")->required();
    return {dump, [path] {
                return runDump(*path);
            }};
}

} // namespace quarn::tool
