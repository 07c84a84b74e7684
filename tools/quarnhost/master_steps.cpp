#include "tools/quarnhost/master_steps.h"

#include <cstdint>
#include <fstream>

#include "host/core/text_values.h"
#include "tools/quarnhost/usage_error.h"

namespace quarn::tool {

namespace {

using Step = host::MasterStep;

// The number of CODE=#NUMBER, which travels in the data pointer itself.
std::uintptr_t eventNumber(const std::string& event, const std::string& digits) {
    unsigned long long number = 0;
    if (!host::readWhole(digits, number) || number > UINTPTR_MAX) {
        throw UsageError("--event '" + event + "': '#" + digits + "' is not a number from 0 to " +
                         std::to_string(UINTPTR_MAX) +
                         " (CODE=#NUMBER; see quarnhost master --help)");
    }
    return static_cast<std::uintptr_t>(number);
}

Step parseEvent(const std::string& text) {
    Step step{Step::Kind::Event, {}, 0, false, 0, {}};
    const std::string::size_type equals = text.find('=');
    const std::string code = host::trim(text.substr(0, equals));
    if (!host::readWhole(code, step.code)) {
        throw UsageError("--event '" + text + "': '" + code + "' is not an event code");
    }
    if (equals == std::string::npos) {
        return step;
    }
    step.text = text.substr(equals + 1);
    if (!step.text.empty() && step.text[0] == '#') {
        step.value = eventNumber(text, step.text.substr(1));
        step.number = true;
    }
    return step;
}

// Commands of a file, one per line; blank lines are passed over.
std::vector<std::string> readCommands(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        throw UsageError("cannot read commands from '" + path + "'");
    }
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(file, line)) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (!host::trim(line).empty()) {
            lines.push_back(line);
        }
    }
    return lines;
}

// The steps in the order their options stood on the command line.
} // namespace

std::vector<Step> stepsInOrder(const CLI::App& command, const StepTexts& texts) {
    std::vector<Step> steps;
    std::size_t commands = 0;
    std::size_t files = 0;
    std::size_t events = 0;
    std::size_t clicks = 0;
    std::size_t choices = 0;
    for (const CLI::Option* option : command.parse_order()) {
        const std::string& name = option->get_name();
        if (name == "--command") {
            steps.push_back({Step::Kind::Command, texts.commands.at(commands++), 0, false, 0, {}});
        } else if (name == "--commands") {
            for (const std::string& line : readCommands(texts.commandFiles.at(files++))) {
                steps.push_back({Step::Kind::Command, line, 0, false, 0, {}});
            }
        } else if (name == "--event") {
            steps.push_back(parseEvent(texts.events.at(events++)));
        } else if (name == "--click") {
            steps.push_back({Step::Kind::Click, texts.clicks.at(clicks++), 0, false, 0, {}});
        } else if (name == "--choose") {
            const std::string& choice = texts.choices.at(choices++);
            const std::string::size_type equals = choice.find('=');
            if (equals == std::string::npos) {
                throw UsageError("--choose '" + choice + "' is not LABEL=PATH");
            }
            steps.push_back({Step::Kind::Choose, choice.substr(0, equals), 0, false, 0,
                             choice.substr(equals + 1)});
        }
    }
    return steps;
}

} // namespace quarn::tool
