#include "host/validate/child/child_command_line.h"

#include <array>
#include <charconv>
#include <cmath>
#include <optional>

#include "host/core/text_values.h"

namespace quarn::host::validate {

namespace {

constexpr const char* listOption = "--child-list";
constexpr const char* checkOption = "--child";

// The shortest text that reads back as the same number.
std::string budgetWord(double value) {
    std::array<char, 64> text{};
    const auto [end, error] = std::to_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() ? std::string(text.data(), end) : std::to_string(value);
}

double numberOf(const std::string& option, const std::string& word, double lowest) {
    double value = 0.0;
    if (!readWhole(word, value) || !std::isfinite(value) || value < lowest) {
        throw ChildWordsError(option + " '" + word + "' is not a number of " + budgetWord(lowest) +
                              " or more");
    }
    return value;
}

// The words one after the other, each option with its value.
class Words {
public:
    explicit Words(const std::vector<std::string>& words) : m_words(words) {}

    bool done() const { return m_at >= m_words.size(); }
    const std::string& next() { return m_words[m_at++]; }
    // The value of option: the word after it, or the part after '=' in the option's own word.
    std::string valueOf(const std::string& option, const std::optional<std::string>& inline_) {
        if (inline_) {
            return *inline_;
        }
        if (done()) {
            throw ChildWordsError(option + " needs a value");
        }
        return next();
    }

private:
    const std::vector<std::string>& m_words;
    std::size_t m_at = 0;
};

} // namespace

std::vector<std::string> childWords(const ChildTask& task) {
    std::vector<std::string> words{task.module};
    if (task.listsServers()) {
        words.emplace_back(listOption);
        return words;
    }
    words.insert(words.end(), {checkOption, task.check, "--seed", std::to_string(task.seed),
                               "--level", std::to_string(task.level), "--budget-evaluation",
                               budgetWord(task.budgets.evaluationSeconds * 1e3), "--budget-startup",
                               budgetWord(task.budgets.startupSeconds * 1e3), "--budget-leak",
                               budgetWord(task.budgets.leakBytesPerInstance / 1024.0)});
    if (!task.server.name.empty()) {
        std::string classes;
        for (const std::string& hostClass : task.server.classes) {
            classes += (classes.empty() ? "" : ",") + hostClass;
        }
        words.insert(words.end(), {"--server", task.server.name, "--classes", classes});
    }
    return words;
}

bool asksForChild(const std::vector<std::string>& words) {
    for (const std::string& word : words) {
        if (word == listOption || word == checkOption || word.starts_with("--child=")) {
            return true;
        }
    }
    return false;
}

ChildTask readChildWords(const std::vector<std::string>& words) {
    ChildTask task;
    bool lists = false;
    bool modules = false;
    Words reading(words);
    while (!reading.done()) {
        const std::string& word = reading.next();
        if (!word.starts_with("--")) {
            if (modules) {
                throw ChildWordsError("a child checks one module; '" + word + "' is a second");
            }
            task.module = word;
            modules = true;
            continue;
        }
        const std::size_t equals = word.find('=');
        const std::string option = word.substr(0, equals);
        const std::optional<std::string> inline_ =
            equals == std::string::npos ? std::nullopt
                                        : std::optional<std::string>(word.substr(equals + 1));
        if (option == listOption && !inline_) {
            lists = true;
        } else if (option == checkOption) {
            task.check = reading.valueOf(option, inline_);
            if (task.check.empty()) {
                throw ChildWordsError("--child needs the name of a check");
            }
        } else if (option == "--server") {
            task.server.name = reading.valueOf(option, inline_);
        } else if (option == "--classes") {
            task.server.classes.clear();
            for (const std::string& hostClass : split(reading.valueOf(option, inline_), ',')) {
                if (!hostClass.empty()) {
                    task.server.classes.push_back(hostClass);
                }
            }
        } else if (option == "--seed") {
            const std::string value = reading.valueOf(option, inline_);
            if (!readWhole(value, task.seed)) {
                throw ChildWordsError("--seed '" + value + "' is not a whole number");
            }
        } else if (option == "--level") {
            const std::string value = reading.valueOf(option, inline_);
            if (!readWhole(value, task.level) || task.level < 1 || task.level > 10) {
                throw ChildWordsError("--level '" + value + "' is not a level from 1 to 10");
            }
        } else if (option == "--budget-evaluation") {
            task.budgets.evaluationSeconds =
                numberOf(option, reading.valueOf(option, inline_), 0.0) / 1e3;
        } else if (option == "--budget-startup") {
            task.budgets.startupSeconds =
                numberOf(option, reading.valueOf(option, inline_), 0.0) / 1e3;
        } else if (option == "--budget-leak") {
            task.budgets.leakBytesPerInstance =
                numberOf(option, reading.valueOf(option, inline_), 0.0) * 1024.0;
        } else if (option == "--scratch") {
            task.scratch = reading.valueOf(option, inline_);
        } else {
            throw ChildWordsError("a child takes no option '" + word + "'");
        }
    }
    if (!modules) {
        throw ChildWordsError("a child needs the module file");
    }
    if (lists == !task.check.empty()) {
        throw ChildWordsError(lists ? "--child-list and --child ask for two tasks; give one"
                                    : "a child needs --child CHECK or --child-list");
    }
    return task;
}

} // namespace quarn::host::validate
