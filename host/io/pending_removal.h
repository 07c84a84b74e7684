// Files that must not outlive an abrupt end of the process: a temporary file being written,
// a frame claimed but not yet rendered. Each is noted while it stands, and a signal handler
// removes every noted one before the process ends.
#pragma once

#include <string>

namespace quarn::host::io {

// Notes path for removal on an abrupt end while it lives; the file itself is left alone when
// it goes. Paths beyond a small number at once, or too long, are not noted.
class PendingRemoval {
public:
    explicit PendingRemoval(const std::string& path);
    ~PendingRemoval();
    PendingRemoval(const PendingRemoval&) = delete;
    PendingRemoval& operator=(const PendingRemoval&) = delete;

private:
    int m_slot = -1;
};

// Removes every noted file. Async-signal-safe: for a signal handler only.
void removePendingFiles() noexcept;

} // namespace quarn::host::io
