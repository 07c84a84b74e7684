// Answers to a name that matches nothing: the names there are, and the one closest to what was
// typed, so that a misspelling is answered with its correction.
#pragma once

#include <string>
#include <vector>

namespace quarn::host {

// The name among names nearest to wanted (letter case aside), or empty when none is near
// enough to be a likely misspelling.
std::string closestName(const std::string& wanted, const std::vector<std::string>& names);

// "A, B, C (closest: 'B')": the names, and the closest one when there is one; "none" without.
std::string namesAndClosest(const std::string& wanted, const std::vector<std::string>& names);

} // namespace quarn::host
