// Hint lists, walked generically: a tag word's low seven bits count the argument words after
// it; with bit 0x80 a list of further words closed by 0 follows them; the word 0 ends the
// list. An include hint (ID, list) walks a further list at that ID. Tags the host does not
// know are walked all the same, so one unknown hint never hides the ones after it.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <vector>

#include "hostapi/lwxpanel.h"

namespace quarn::host {

struct Hint {
    std::uint32_t tag = 0;
    unsigned int scope = 0;       // the ID the list was applied at (0: the whole panel)
    std::vector<void*> arguments; // the counted words
    std::vector<void*> list;      // the words of a 0x80 list, without the closing 0

    // A word as a number (control IDs, style words): its low 32 bits.
    std::uint32_t word(std::size_t index) const;
    template <class Function>
    Function* function(std::size_t index) const {
        return reinterpret_cast<Function*>(index < arguments.size() ? arguments[index] : nullptr);
    }
};

// A list the host cannot walk: no end within the limits, or includes nested too deep.
class HintError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct HintLimits {
    std::size_t words = 4096; // words of one list
    int includeDepth = 8;     // lists within lists (an include of itself ends here)
};

// The hints of the list in order, includes replaced by the hints they include. A null list
// has no hints.
std::vector<Hint> walkHints(const LWXPanelHint* list, unsigned int scope, HintLimits limits = {});

} // namespace quarn::host
