// Files that appear whole or not at all. Each is written under a temporary name in its own
// folder and renamed into place, so a reader (a farm's watcher, a compositor, another render)
// never sees one cut short. A temporary name tells which process on which machine writes it
// (".NAME.quarnhost-PID@MACHINE.part"), so what a killed writer left is known and removed
// later, never the file of a writer still running.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "host/io/pending_removal.h"

namespace quarn::host::io {

// A file being written: the writer fills temporaryPath(), then commit() puts it in place. One
// not committed is removed when it goes, and also when the process ends on a signal
// (removePendingFiles).
class PendingFile {
public:
    explicit PendingFile(std::string path);
    ~PendingFile();
    PendingFile(const PendingFile&) = delete;
    PendingFile& operator=(const PendingFile&) = delete;

    const std::string& path() const { return m_path; }
    const std::string& temporaryPath() const { return m_temporary; }
    // Renames the temporary file to the path, replacing what is there; throws
    // std::runtime_error naming the path when it cannot.
    void commit();

private:
    std::string m_path;
    std::string m_temporary;
    PendingRemoval m_removal;
    bool m_committed = false;
};

// Writes bytes to path through a PendingFile; throws std::runtime_error naming the path.
void writeWholeFile(const std::string& path, std::span<const std::uint8_t> bytes);
void writeWholeFile(const std::string& path, std::string_view text);

// The temporary name this process writes path under.
std::string temporaryNameOf(const std::string& path);

// Who writes a temporary file, read from its name: the process and its machine.
struct TemporaryWriter {
    std::string original; // the name the file gets when whole
    long process = 0;
    std::string machine;
};
std::optional<TemporaryWriter> temporaryWriterOf(std::string_view fileName);

// This machine's name, as temporary names carry it.
const std::string& machineName();
// Whether process runs on this machine (false for one that has ended).
bool processRunning(long process);

// Removes the temporary files in folder whose writer ran on this machine and has ended (a
// render killed outright); answers how many. Files of other machines are left alone.
int removeLeftovers(const std::string& folder);

} // namespace quarn::host::io
