// Stand-in for PlaySoundA where Windows' own is not at hand: records what it is asked to play,
// plays nothing.
#include <mutex>
#include <vector>

#include "platform/sound.h"
#include "platform/windows_record.h"

namespace {

std::mutex& lock() {
    static std::mutex mutex;
    return mutex;
}

std::vector<platform::windows::PlayedSound>& played() {
    static auto* list = new std::vector<platform::windows::PlayedSound>;
    return *list;
}

} // namespace

extern "C" BOOL PlaySoundA(LPCSTR sound, HMODULE module, DWORD flags) {
    try {
        std::lock_guard guard(lock());
        played().push_back({sound != nullptr ? sound : "", module != nullptr, flags});
    } catch (...) {
        return 0;
    }
    // Started, as far as the caller can tell; the notifier does not look.
    return 1;
}

namespace platform::windows {

std::vector<PlayedSound> playedSounds() {
    std::lock_guard guard(lock());
    return played();
}

void clearSounds() {
    std::lock_guard guard(lock());
    played().clear();
}

} // namespace platform::windows
