#include "masters/CommandCounts.h"

#include <climits>
#include <cstdio>
#include <cstring>

std::string trimmed(const std::string& text, const char* characters) {
    const std::string::size_type first = text.find_first_not_of(characters);
    if (first == std::string::npos) {
        return std::string();
    }
    const std::string::size_type last = text.find_last_not_of(characters);
    return text.substr(first, last - first + 1);
}

namespace commandcounts {

namespace {

// What is trimmed from a name read back. Carriage returns too: a file written with the line
// ends of another platform still reads as its names.
constexpr const char* nameSpace = " \t\n\r";

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// The count at the start of line, and where the name begins; false when there is no int.
bool readCount(const std::string& line, int& count, std::string::size_type& rest) {
    std::string::size_type at = 0;
    while (at < line.size() && isSpace(line[at])) {
        ++at;
    }
    bool negative = false;
    if (at < line.size() && (line[at] == '+' || line[at] == '-')) {
        negative = line[at] == '-';
        ++at;
    }
    const std::string::size_type digits = at;
    long long value = 0;
    while (at < line.size() && line[at] >= '0' && line[at] <= '9') {
        value = value * 10 + (line[at] - '0');
        if (value > static_cast<long long>(INT_MAX) + 1) {
            return false;
        }
        ++at;
    }
    if (at == digits) {
        return false;
    }
    value = negative ? -value : value;
    if (value > INT_MAX || value < INT_MIN) {
        return false;
    }
    count = static_cast<int>(value);
    rest = at;
    return true;
}

} // namespace

std::string_view commandName(const char* line) {
    if (line == nullptr) {
        return std::string_view();
    }
    return std::string_view(line, std::strcspn(line, " \n\r"));
}

int incremented(int count) {
    return count == INT_MAX ? count : count + 1;
}

void countCommand(Counts& counts, const char* line) {
    const std::string_view name = commandName(line);
    auto found = counts.find(name);
    if (found == counts.end()) {
        found = counts.emplace(std::string(name), 0).first;
    }
    found->second = incremented(found->second);
}

void readCounts(std::istream& in, Counts& counts) {
    std::string line;
    while (std::getline(in, line)) {
        int count = 0;
        std::string::size_type rest = 0;
        if (!readCount(line, count, rest)) {
            continue;
        }
        std::string name = trimmed(line.substr(rest), nameSpace);
        if (count != 0 && !name.empty()) {
            counts[std::move(name)] = count;
        }
    }
}

Sorted sorted(const Counts& counts) {
    Sorted view;
    for (const auto& [name, count] : counts) {
        view.emplace(count, name);
    }
    return view;
}

std::string fileText(const Sorted& view) {
    std::string text;
    for (auto entry = view.rbegin(); entry != view.rend(); ++entry) {
        text += std::to_string(entry->first);
        text += '\t';
        text += entry->second;
        text += '\n';
    }
    return text;
}

std::string listLine(int count, const std::string& name) {
    char number[16];
    std::snprintf(number, sizeof number, "%5d", count);
    return std::string(number) + " - " + name + "\n";
}

} // namespace commandcounts
