// Texts the host answers a module (an item's name, a folder's path, the scene's name) are the
// host's, to be read and copied. Ordinarily the answer is the host's own string. A keeper, when
// one is installed, hands out lasting copies instead, which a validator keeps in read-only pages
// so that a module writing into one is caught at the write rather than corrupting the host.
#pragma once

#include <string>
#include <string_view>

namespace quarn::host {

class AnswerKeeper {
public:
    virtual ~AnswerKeeper() = default;
    // A copy of text that stays readable while the keeper lives, the same pointer for the same
    // text and what; null when no copy can be made. what says what the text is ("the name of an
    // item, answered by Item Info") for findings.
    virtual const char* keep(std::string_view text, std::string_view what) = 0;
};

// Installs keeper for as long as this lives; one at a time, and before the texts it keeps are
// answered (the scene's record holds its texts' pointers from when they are set).
class InstalledAnswerKeeper {
public:
    explicit InstalledAnswerKeeper(AnswerKeeper& keeper);
    ~InstalledAnswerKeeper();
    InstalledAnswerKeeper(const InstalledAnswerKeeper&) = delete;
    InstalledAnswerKeeper& operator=(const InstalledAnswerKeeper&) = delete;
};

// What the host answers for text: the keeper's copy while one is installed, else text itself.
// The answer lives as long as text does (or the keeper, whichever the answer came from).
const char* answeredText(const std::string& text, std::string_view what);

} // namespace quarn::host
