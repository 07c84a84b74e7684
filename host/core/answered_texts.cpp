#include "host/core/answered_texts.h"

#include <atomic>
#include <stdexcept>

namespace quarn::host {

namespace {

// Read on every answer, from any render thread; set only around a validator's check.
std::atomic<AnswerKeeper*> installedKeeper{nullptr};

} // namespace

InstalledAnswerKeeper::InstalledAnswerKeeper(AnswerKeeper& keeper) {
    AnswerKeeper* expected = nullptr;
    if (!installedKeeper.compare_exchange_strong(expected, &keeper)) {
        throw std::logic_error("an answer keeper is already installed");
    }
}

InstalledAnswerKeeper::~InstalledAnswerKeeper() {
    installedKeeper = nullptr;
}

const char* answeredText(const std::string& text, std::string_view what) {
    if (AnswerKeeper* keeper = installedKeeper.load(std::memory_order_acquire)) {
        if (const char* kept = keeper->keep(text, what)) {
            return kept;
        }
    }
    return text.c_str();
}

} // namespace quarn::host
