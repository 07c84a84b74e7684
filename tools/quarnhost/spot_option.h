// --spot, the spot quarnhost eval evaluates (read by the eval steps of host/sessions).
#pragma once

#include <CLI/CLI.hpp>
#include <string>

namespace quarn::tool {

// Adds --spot to a verb.
void addSpotOption(CLI::App& command, std::string& spotText);

} // namespace quarn::tool
