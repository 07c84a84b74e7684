#include "masters/WholeFile.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <optional>
#include <system_error>

#if defined(_WIN32)
#include <io.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace wholefile {

namespace {

namespace fs = std::filesystem;

// Between the file's name and the process number: marked as ours, so that no file of the user's
// is ever taken for a scratch file.
constexpr const char* scratchMark = ".quarn-new-";

// A chain of links longer than this is taken for a loop.
constexpr int maximumLinks = 40;

unsigned long long thisProcess() {
#if defined(_WIN32)
    return GetCurrentProcessId();
#else
    return static_cast<unsigned long long>(getpid());
#endif
}

// Whether the process of that number still runs; a number no system hands out runs nothing.
bool running(unsigned long long process) {
#if defined(_WIN32)
    if (process > ULONG_MAX) {
        return false;
    }
    HANDLE handle =
        OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(process));
    if (handle == nullptr) {
        return GetLastError() == ERROR_ACCESS_DENIED;
    }
    DWORD code = 0;
    const bool alive = GetExitCodeProcess(handle, &code) != 0 && code == STILL_ACTIVE;
    CloseHandle(handle);
    return alive;
#else
    if (process == 0 || process > static_cast<unsigned long long>(INT_MAX)) {
        return false;
    }
    return kill(static_cast<pid_t>(process), 0) == 0 || errno == EPERM;
#endif
}

// The file a write replaces: path itself, or the file its chain of links leads to. None for a
// link that loops.
std::optional<fs::path> replacedFile(const fs::path& path) {
    fs::path at = path;
    for (int link = 0; link <= maximumLinks; ++link) {
        std::error_code error;
        if (!fs::is_symlink(fs::symlink_status(at, error))) {
            return at;
        }
        const fs::path target = fs::read_symlink(at, error);
        if (error) {
            return std::nullopt;
        }
        at = target.is_absolute() ? target : at.parent_path() / target;
    }
    return std::nullopt;
}

fs::path scratchFor(const fs::path& file, unsigned long long process) {
    fs::path scratch = file;
    scratch += scratchMark + std::to_string(process);
    return scratch;
}

// Removes the scratch files of file that processes which no longer run left behind.
void clearLeftovers(const fs::path& file) {
    const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
    const std::string prefix = file.filename().string() + scratchMark;
    std::error_code error;
    for (fs::directory_iterator entry(folder, error), end; !error && entry != end;
         entry.increment(error)) {
        const std::string name = entry->path().filename().string();
        std::error_code kind;
        if (!entry->is_regular_file(kind) || entry->is_symlink(kind) ||
            name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0 ||
            name.find_first_not_of("0123456789", prefix.size()) != std::string::npos) {
            continue;
        }
        errno = 0;
        const unsigned long long process = std::strtoull(name.c_str() + prefix.size(), nullptr, 10);
        if (process != thisProcess() && (errno == ERANGE || !running(process))) {
            std::error_code ignored;
            fs::remove(entry->path(), ignored);
        }
    }
}

bool flushedToDisk(std::FILE* file) {
    // Everything on its way to the disk before the file takes the old one's place.
#if defined(_WIN32)
    return _commit(_fileno(file)) == 0;
#else
    return fsync(fileno(file)) == 0;
#endif
}

// A new scratch file, open for writing in text mode; with the permissions of file where it exists.
std::FILE* openScratch(const fs::path& scratch, const fs::path& file) {
#if defined(_WIN32)
    (void)file;
    return _wfopen(scratch.c_str(), L"w");
#else
    struct stat existing {};
    const bool exists = ::stat(file.c_str(), &existing) == 0;
    // Private until it has the file's permissions; a new file gets the user's usual ones.
    const int descriptor = ::open(scratch.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                                  exists ? S_IRUSR | S_IWUSR : 0666);
    if (descriptor < 0) {
        return nullptr;
    }
    if (exists && ::fchmod(descriptor, existing.st_mode & 07777) != 0) {
        ::close(descriptor);
        return nullptr;
    }
    std::FILE* stream = ::fdopen(descriptor, "w");
    if (stream == nullptr) {
        ::close(descriptor);
    }
    return stream;
#endif
}

bool moveOver(const fs::path& from, const fs::path& to) {
#if defined(_WIN32)
    return MoveFileExW(from.c_str(), to.c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
#else
    return std::rename(from.c_str(), to.c_str()) == 0;
#endif
}

// Writes of this process take turns: they share one scratch name per file.
std::mutex writing;

} // namespace

bool replace(const std::string& path, const std::string& text) {
    const std::optional<fs::path> file = replacedFile(fs::path(path));
    if (!file || file->empty()) {
        return false;
    }
    const std::lock_guard<std::mutex> turn(writing);
    clearLeftovers(*file);
    const fs::path scratch = scratchFor(*file, thisProcess());
    std::error_code ignored;
    fs::remove(scratch, ignored);
    std::FILE* stream = openScratch(scratch, *file);
    if (stream == nullptr) {
        fs::remove(scratch, ignored);
        return false;
    }
    bool written = std::fwrite(text.data(), 1, text.size(), stream) == text.size();
    written = std::fflush(stream) == 0 && written;
    written = written && flushedToDisk(stream);
    written = std::fclose(stream) == 0 && written;
    if (!written || !moveOver(scratch, *file)) {
        fs::remove(scratch, ignored);
        return false;
    }
    return true;
}

} // namespace wholefile
