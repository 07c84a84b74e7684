// What quarnhost answers about its own command line: help, its version, and every mistake in
// the options, each said by the verb it concerns with what was given and what is expected.
#pragma once

#include <CLI/CLI.hpp>

#include "tools/quarnhost/commands.h"

namespace quarn::tool {

// "quarnhost 1.4 (built Dec 16 2026)".
const char* versionText();

// `quarnhost help [VERB]`: the help of the program or of one verb.
Verb addHelpCommand(CLI::App& app);

// Prints the answer to a parse error (help and version on standard output, a mistake on
// standard error as "quarnhost VERB: ..." with a pointer to --help); answers the exit code.
int answerParseError(CLI::App& app, const CLI::ParseError& error);

} // namespace quarn::tool
