// Values as people type them (options, panel values, spots), read without the locale: the
// module's start-up may set the user's locale for the whole process.
#pragma once

#include <charconv>
#include <string>
#include <string_view>
#include <vector>

namespace quarn::host {

// Parts between separators; "a,,b" gives three parts, a trailing separator an empty last one.
std::vector<std::string> split(const std::string& text, char separator);
std::string trim(const std::string& text);
// "A, B, C", or "none".
std::string joinNames(const std::vector<std::string>& names);

inline bool contains(const std::string& text, std::string_view part) {
    return text.find(part) != std::string::npos;
}

// True when the whole text is one number of the type.
template <class Number>
bool readWhole(const std::string& text, Number& number) {
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, number);
    return error == std::errc() && stop == end;
}

} // namespace quarn::host
