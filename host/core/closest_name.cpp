#include "host/core/closest_name.h"

#include <algorithm>
#include <cctype>

namespace quarn::host {

namespace {

char folded(char c) {
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

// Edits (insert, delete, replace, swap of two neighbours) from one text to the other, letter
// case aside: "Kye" is one edit from "Key".
std::size_t editDistance(const std::string& from, const std::string& to) {
    // Names are short; past this length a text is no misspelling of one, and the cost of
    // comparing it stays bounded.
    constexpr std::size_t longest = 256;
    if (from.size() > longest || to.size() > longest) {
        return std::max(from.size(), to.size());
    }
    const std::size_t width = to.size() + 1;
    std::vector<std::size_t> before(width);
    std::vector<std::size_t> previous(width);
    std::vector<std::size_t> row(width);
    for (std::size_t j = 0; j < width; ++j) {
        row[j] = j;
    }
    for (std::size_t i = 1; i <= from.size(); ++i) {
        before.swap(previous);
        previous.swap(row);
        row[0] = i;
        for (std::size_t j = 1; j < width; ++j) {
            const bool same = folded(from[i - 1]) == folded(to[j - 1]);
            row[j] = std::min({previous[j] + 1, row[j - 1] + 1, previous[j - 1] + (same ? 0 : 1)});
            if (i > 1 && j > 1 && folded(from[i - 1]) == folded(to[j - 2]) &&
                folded(from[i - 2]) == folded(to[j - 1])) {
                row[j] = std::min(row[j], before[j - 2] + 1);
            }
        }
    }
    return row[width - 1];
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
    // One edit in three typed letters, at least one: beyond that it is another name.
    const std::size_t allowed = std::max<std::size_t>(1, wanted.size() / 3);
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
