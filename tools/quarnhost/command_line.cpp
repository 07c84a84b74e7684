#include "tools/quarnhost/command_line.h"
#include "tools/quarnhost/failure_output.h"

#include <cctype>
#include <cstdio>
#include <iostream>
#include <memory>
#include <regex>
#include <string>

#include "host/core/closest_name.h"
#include "host/core/text_values.h"

namespace quarn::tool {

namespace {

// The verb the words on the command line reached, or null.
const CLI::App* chosenVerb(const CLI::App& app) {
    const std::vector<CLI::App*> chosen = app.get_subcommands();
    return chosen.empty() ? nullptr : chosen.front();
}

std::vector<std::string> verbNames(const CLI::App& app) {
    std::vector<std::string> names;
    for (const CLI::App* verb : app.get_subcommands({})) {
        names.push_back(verb->get_name());
    }
    return names;
}

// What an option of a type expects, in words.
std::string expected(const CLI::Option& option) {
    const std::string type = option.get_type_name();
    if (type.rfind("UINT", 0) == 0) {
        return "a whole number from 0";
    }
    if (type.rfind("INT", 0) == 0) {
        return "a whole number";
    }
    if (type.rfind("FLOAT", 0) == 0) {
        return "a number";
    }
    std::string description = option.get_description();
    if (description.empty()) {
        return "another value";
    }
    // "The PNG file to write" reads on as "the PNG file to write"; "PNG ..." stays.
    if (description.size() > 1 && std::isupper(static_cast<unsigned char>(description[0])) &&
        std::islower(static_cast<unsigned char>(description[1]))) {
        description[0] =
            static_cast<char>(std::tolower(static_cast<unsigned char>(description[0])));
    }
    return description;
}

// CLI11's own text turned into what was given and what is expected, where its form is known.
std::string explain(const CLI::App& app, const CLI::App* verb, const CLI::ParseError& error) {
    const std::string what = error.what();
    const CLI::App& scope = verb != nullptr ? *verb : app;
    std::smatch match;
    static const std::regex conversion(R"(^Could not convert: (\S+) = (.*)$)");
    static const std::regex range(R"(^(\S+): Value (.*) not in range (\S+) to (\S+)$)");
    static const std::regex member(R"(^(\S+): (.*) not in \{(.*)\}$)");
    static const std::regex required(R"(^(\S+) is required$)");
    if (std::regex_match(what, match, conversion)) {
        const CLI::Option* option = scope.get_option_no_throw(match[1].str());
        return "option " + match[1].str() + " got '" + match[2].str() + "': it expects " +
               (option != nullptr ? expected(*option) : std::string("another value"));
    }
    if (std::regex_match(what, match, range)) {
        return "option " + match[1].str() + " got '" + match[2].str() +
               "': it expects a number from " + match[3].str() + " to " + match[4].str();
    }
    if (std::regex_match(what, match, member)) {
        return "option " + match[1].str() + " got '" + match[2].str() + "': it expects one of " +
               host::joinNames(host::split(match[3].str(), ','));
    }
    if (std::regex_match(what, match, required)) {
        const CLI::Option* option = scope.get_option_no_throw(match[1].str());
        return match[1].str() + " is missing: it expects " +
               (option != nullptr ? expected(*option) : std::string("a value"));
    }
    if (verb == nullptr && what.find("subcommand is required") != std::string::npos) {
        const std::vector<std::string> words = app.remaining();
        if (!words.empty()) {
            return "unknown verb '" + words.front() + "': the verbs are " +
                   host::namesAndClosest(words.front(), verbNames(app));
        }
        return "a verb is missing: it expects one of " + host::joinNames(verbNames(app));
    }
    if (what.rfind("The following argument was not expected: ", 0) == 0 ||
        what.rfind("The following arguments were not expected: ", 0) == 0) {
        return "unexpected " + what.substr(what.find(':') + 2) +
               (verb == nullptr ? ": the verbs are " + host::joinNames(verbNames(app)) : "");
    }
    return what;
}

} // namespace

const char* versionText() {
#ifdef QUARN_BUILD_DATE
    return "quarnhost " QUARN_VERSION " (built " QUARN_BUILD_DATE ")";
#else
    return "quarnhost " QUARN_VERSION " (built " __DATE__ ")";
#endif
}

Verb addHelpCommand(CLI::App& app) {
    auto verb = std::make_shared<std::string>();
    CLI::App* help = app.add_subcommand("help", "Print this help, or a verb's: help VERB");
    help->add_option("verb", *verb, "The verb to explain");
    return {help, [&app, verb] {
                if (verb->empty()) {
                    // app.help() would answer with the help of the verb chosen, "help" itself.
                    std::cout << app.get_formatter()->make_help(&app, app.get_name(),
                                                                CLI::AppFormatMode::Normal);
                    return 0;
                }
                for (const CLI::App* command : app.get_subcommands({})) {
                    if (command->get_name() == *verb) {
                        std::cout << command->help();
                        return 0;
                    }
                }
                sayError("quarnhost help: no verb '%s': the verbs are %s\n", verb->c_str(),
                         host::joinNames(verbNames(app)).c_str());
                return 2;
            }};
}

int answerParseError(CLI::App& app, const CLI::ParseError& error) {
    if (error.get_exit_code() == 0) {
        // Help and version, asked for.
        return app.exit(error);
    }
    const CLI::App* verb = chosenVerb(app);
    const std::string name = verb != nullptr ? "quarnhost " + verb->get_name() : "quarnhost";
    sayError("%s: %s (see %s --help)\n", name.c_str(), explain(app, verb, error).c_str(),
             name.c_str());
    return 2;
}

} // namespace quarn::tool
