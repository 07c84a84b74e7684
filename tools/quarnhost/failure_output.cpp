#include "tools/quarnhost/failure_output.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <regex>
#include <vector>

namespace quarn::tool {

namespace {

std::vector<std::string> saidLines;
bool jsonPrinted = false;

// "quarnhost: x", "quarnhost render: x" -> "x".
std::string withoutProgram(const std::string& line) {
    static const std::regex program(R"(^quarnhost( [a-z]+)?: )");
    return std::regex_replace(line, program, "", std::regex_constants::format_first_only);
}

} // namespace

void sayError(const char* format, ...) {
    std::va_list arguments;
    va_start(arguments, format);
    std::va_list again;
    va_copy(again, arguments);
    const int size = std::vsnprintf(nullptr, 0, format, arguments);
    va_end(arguments);
    std::string line(static_cast<std::size_t>(std::max(size, 0)) + 1, '\0');
    std::vsnprintf(line.data(), line.size(), format, again);
    va_end(again);
    line.resize(static_cast<std::size_t>(std::max(size, 0)));
    while (!line.empty() && line.back() == '\n') {
        line.pop_back();
    }
    std::fprintf(stderr, "%s\n", line.c_str());
    std::fflush(stderr);
    saidLines.push_back(line);
}

void printJson(const nlohmann::ordered_json& document) {
    std::cout << document.dump(2) << '\n' << std::flush;
    jsonPrinted = true;
}

void noteJsonPrinted() {
    jsonPrinted = true;
}

nlohmann::ordered_json failureJson(const std::string& verb, int status) {
    using Json = nlohmann::ordered_json;
    Json errors = Json::array();
    for (const std::string& line : saidLines) {
        errors.push_back(withoutProgram(line));
    }
    const std::string first = saidLines.empty() ? std::string() : withoutProgram(saidLines[0]);
    Json answer = {{"verb", verb.empty() ? Json() : Json(verb)},
                   {"ok", false},
                   {"error", first.empty() ? Json("the command failed (exit status " +
                                                  std::to_string(status) + ")")
                                           : Json(first)},
                   {"errors", errors}};
    // "FILE:LINE: ..." as the readers of scenes and command files say it; otherwise a quoted
    // name that is a file.
    std::smatch match;
    static const std::regex located(R"((?:^|[\s'])([^\s':]+(?::\\[^\s':]+)?):([0-9]+):)");
    static const std::regex quoted(R"('([^']+)')");
    if (std::regex_search(first, match, located)) {
        answer["file"] = match[1].str();
        try {
            answer["line"] = std::stoi(match[2].str());
        } catch (const std::exception&) {
            answer["line"] = nullptr;
        }
    } else {
        for (auto at = std::sregex_iterator(first.begin(), first.end(), quoted);
             at != std::sregex_iterator(); ++at) {
            std::error_code error;
            if (std::filesystem::is_regular_file((*at)[1].str(), error)) {
                answer["file"] = (*at)[1].str();
                break;
            }
        }
    }
    answer["exit"] = status;
    return answer;
}

void finishJson(const std::string& verb, int status) {
    if (status == 0 || jsonPrinted) {
        return;
    }
    printJson(failureJson(verb, status));
}

} // namespace quarn::tool
