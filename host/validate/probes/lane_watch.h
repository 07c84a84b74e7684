// What a module does outside the host's interface, watched: what it prints on the host's
// standard streams, the files it leaves in folders the host never named for it, and how the
// files it keeps fare when a write fails.
#pragma once

#include <filesystem>
#include <map>
#include <string>

namespace quarn::host::validate {

// One of the process's standard streams (1 or 2) taken into a file while this lives; the C
// library's buffers are flushed at both ends.
class CapturedStream {
public:
    CapturedStream(int descriptor, const std::filesystem::path& file);
    ~CapturedStream();
    CapturedStream(const CapturedStream&) = delete;
    CapturedStream& operator=(const CapturedStream&) = delete;

    // What was written so far (the stream flushed first), at most limit bytes of it, and its
    // whole size.
    std::string written(std::size_t limit, std::size_t* size = nullptr) const;

private:
    int m_descriptor;
    int m_saved = -1;
    std::filesystem::path m_file;
};

// Every regular file below a folder, by its path relative to it, with its bytes.
using FileContents = std::map<std::string, std::string>;
FileContents filesBelow(const std::filesystem::path& folder);

// While this lives, no file of the process may grow past its size (the system's file size
// limit at 0, its signal ignored): every write to a file fails as on a full disk. The child's
// record is held in memory meanwhile. False active() where the system has no such limit.
class FailingFileWrites {
public:
    FailingFileWrites();
    ~FailingFileWrites();
    FailingFileWrites(const FailingFileWrites&) = delete;
    FailingFileWrites& operator=(const FailingFileWrites&) = delete;

    bool active() const { return m_active; }

private:
    bool m_active = false;
    unsigned long long m_softLimit = 0;
};

} // namespace quarn::host::validate
