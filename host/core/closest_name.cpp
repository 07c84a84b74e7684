#include "host/core/closest_name.h"

#include <algorithm>
#include <cctype>

namespace quarn::host {

namespace {

char folded(char c) {
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

// Edits (insert, delete, replace) from one text to the other, letter case aside.
std::size_t editDistance(const std::string& from, const std::string& to) {
    // Names are short; past this length a text is no misspelling of one, and the cost of
    // comparing it stays bounded.
    constexpr std::size_t longest = 256;
    if (from.size() > longest || to.size() > longest) {
        return std::max(from.size(), to.size());
    }
    std::vector<std::size_t> row(to.size() + 1);
    for (std::size_t j = 0; j < row.size(); ++j) {
        row[j] = j;
    }
    for (std::size_t i = 1; i <= from.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= to.size(); ++j) {
            const std::size_t above = row[j];
            const std::size_t replace =
                diagonal + (folded(from[i - 1]) == folded(to[j - 1]) ? 0 : 1);
            row[j] = std::min({above + 1, row[j - 1] + 1, replace});
            diagonal = above;
        }
    }
    return row.back();
}

bool containsFolded(const std::string& text, const std::string& part) {
    return !part.empty() &&
           std::search(text.begin(), text.end(), part.begin(), part.end(),
                       [](char a, char b) { return folded(a) == folded(b); }) != text.end();
}

} // namespace

std::string closestName(const std::string& wanted, const std::vector<std::string>& names) {
    std::string best;
    std::size_t bestDistance = 0;
    for (const std::string& name : names) {
        std::size_t distance = editDistance(wanted, name);
        // A name that holds the typed one whole ("TimeInfo" in "QuarnTimeInfo") is as near as
        // a slip of one letter.
        if (wanted.size() >= 3 && containsFolded(name, wanted)) {
            distance = std::min<std::size_t>(distance, 1);
        }
        if (best.empty() || distance < bestDistance) {
            best = name;
            bestDistance = distance;
        }
    }
    // A third of the typed letters wrong, at least two allowed: beyond that it is another name.
    const std::size_t allowed = std::max<std::size_t>(2, wanted.size() / 3);
    return !best.empty() && bestDistance <= allowed ? best : std::string();
}

std::string namesAndClosest(const std::string& wanted, const std::vector<std::string>& names) {
    if (names.empty()) {
        return "none";
    }
    std::string joined;
    for (const std::string& name : names) {
        joined += (joined.empty() ? "" : ", ") + name;
    }
    const std::string closest = closestName(wanted, names);
    return closest.empty() ? joined : joined + " (closest: '" + closest + "')";
}

} // namespace quarn::host
