#include "host/panels/xpanel_hints.h"
#include "host/io/value_text.h"

#include <cstdio>
#include <string>

namespace quarn::host {

namespace {

std::uint32_t asWord(const void* word) {
    return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(word));
}

void walk(const LWXPanelHint* list, unsigned int scope, const HintLimits& limits, int depth,
          std::vector<Hint>& hints) {
    if (list == nullptr) {
        return;
    }
    if (depth > limits.includeDepth) {
        throw HintError("hint lists are included more than " + std::to_string(limits.includeDepth) +
                        " deep");
    }
    std::size_t position = 0;
    auto next = [&](std::uint32_t tag) -> void* {
        if (position == limits.words) {
            throw HintError("the hint list has no end within " + std::to_string(limits.words) +
                            " words" +
                            (tag != 0 ? " (in hint " + io::hexWord(tag) + ")" : std::string()));
        }
        return list[position++];
    };
    for (;;) {
        const std::uint32_t tag = asWord(next(0));
        if (tag == 0) {
            return;
        }
        Hint hint;
        hint.tag = tag;
        hint.scope = scope;
        for (unsigned count = LWXP_HINT_ARGCOUNT(tag); count != 0; --count) {
            hint.arguments.push_back(next(tag));
        }
        if ((tag & LWXP_HINT_LIST) != 0) {
            for (void* word = next(tag); word != nullptr; word = next(tag)) {
                hint.list.push_back(word);
            }
        }
        if (tag == LWXP_HINT_INCLUDE) {
            walk(static_cast<const LWXPanelHint*>(hint.arguments[1]), hint.word(0), limits,
                 depth + 1, hints);
        } else {
            hints.push_back(std::move(hint));
        }
    }
}

} // namespace

std::uint32_t Hint::word(std::size_t index) const {
    return index < arguments.size() ? asWord(arguments[index]) : 0;
}

std::vector<Hint> walkHints(const LWXPanelHint* list, unsigned int scope, HintLimits limits) {
    std::vector<Hint> hints;
    walk(list, scope, limits, 0, hints);
    return hints;
}

} // namespace quarn::host
