#include "host/io/pending_removal.h"

#include <array>
#include <atomic>
#include <cstring>

#if defined(_WIN32)
#include <io.h>
#else
#include <unistd.h>
#endif

namespace quarn::host::io {

namespace {

// Fixed storage: a signal handler may not allocate. A slot is taken by its owner, filled, then
// marked ready; the handler reads only ready pendingSlots.
constexpr std::size_t pendingSlotCount = 16;
constexpr std::size_t pendingPathLimit = 4096;

struct Slot {
    std::atomic<bool> taken{false};
    std::atomic<bool> ready{false};
    std::array<char, pendingPathLimit> path{};
};

std::array<Slot, pendingSlotCount> pendingSlots;

} // namespace

PendingRemoval::PendingRemoval(const std::string& path) {
    if (path.size() >= pendingPathLimit) {
        return;
    }
    for (std::size_t index = 0; index < pendingSlotCount; ++index) {
        bool expected = false;
        if (pendingSlots[index].taken.compare_exchange_strong(expected, true)) {
            std::memcpy(pendingSlots[index].path.data(), path.c_str(), path.size() + 1);
            pendingSlots[index].ready.store(true);
            m_slot = static_cast<int>(index);
            return;
        }
    }
}

PendingRemoval::~PendingRemoval() {
    if (m_slot >= 0) {
        Slot& slot = pendingSlots[static_cast<std::size_t>(m_slot)];
        slot.ready.store(false);
        slot.taken.store(false);
    }
}

void removePendingFiles() noexcept {
    for (Slot& slot : pendingSlots) {
        if (slot.ready.load()) {
#if defined(_WIN32)
            _unlink(slot.path.data());
#else
            ::unlink(slot.path.data());
#endif
        }
    }
}

} // namespace quarn::host::io
