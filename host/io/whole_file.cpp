#include "host/io/whole_file.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <system_error>

#if defined(_WIN32)
#include <process.h>
#else
#include <csignal>
#include <unistd.h>
#endif

namespace quarn::host::io {

namespace {

constexpr std::string_view temporaryMarker = ".quarnhost-";
constexpr std::string_view temporaryEnding = ".part";

long thisProcess() {
#if defined(_WIN32)
    return _getpid();
#else
    return static_cast<long>(::getpid());
#endif
}

// A machine name as a file name may hold it: no separators, no '@'.
std::string safeName(std::string name) {
    for (char& c : name) {
        if (c == '/' || c == '\\' || c == '@' || c == ':' || static_cast<unsigned char>(c) < 32) {
            c = '_';
        }
    }
    return name.empty() ? std::string("unknown") : name;
}

} // namespace

const std::string& machineName() {
    static const std::string name = [] {
#if defined(_WIN32)
        const char* computer = std::getenv("COMPUTERNAME");
        return safeName(computer != nullptr ? computer : "");
#else
        char buffer[256] = {};
        if (::gethostname(buffer, sizeof buffer - 1) != 0) {
            return safeName("");
        }
        return safeName(buffer);
#endif
    }();
    return name;
}

bool processRunning(long process) {
#if defined(_WIN32)
    // No cheap look at another process here: every writer counts as running.
    (void)process;
    return true;
#else
    if (process <= 0) {
        return false;
    }
    return ::kill(static_cast<pid_t>(process), 0) == 0 || errno == EPERM;
#endif
}

std::string temporaryNameOf(const std::string& path) {
    const std::filesystem::path file(path);
    const std::string name = "." + file.filename().string() + std::string(temporaryMarker) +
                             std::to_string(thisProcess()) + "@" + machineName() +
                             std::string(temporaryEnding);
    return (file.parent_path() / name).string();
}

std::optional<TemporaryWriter> temporaryWriterOf(std::string_view fileName) {
    if (fileName.size() < 2 || fileName.front() != '.' || !fileName.ends_with(temporaryEnding)) {
        return std::nullopt;
    }
    const std::size_t at = fileName.rfind(temporaryMarker);
    if (at == std::string_view::npos || at < 2) {
        return std::nullopt;
    }
    const std::string_view writer =
        fileName.substr(at + temporaryMarker.size(),
                        fileName.size() - temporaryEnding.size() - at - temporaryMarker.size());
    const std::size_t sign = writer.find('@');
    if (sign == std::string_view::npos || sign == 0 || sign + 1 == writer.size()) {
        return std::nullopt;
    }
    TemporaryWriter answer;
    const auto [end, error] = std::from_chars(writer.data(), writer.data() + sign, answer.process);
    if (error != std::errc() || end != writer.data() + sign) {
        return std::nullopt;
    }
    answer.original = std::string(fileName.substr(1, at - 1));
    answer.machine = std::string(writer.substr(sign + 1));
    return answer;
}

PendingFile::PendingFile(std::string path)
    : m_path(std::move(path)), m_temporary(temporaryNameOf(m_path)), m_removal(m_temporary) {}

PendingFile::~PendingFile() {
    if (!m_committed) {
        std::error_code ignored;
        std::filesystem::remove(m_temporary, ignored);
    }
}

void PendingFile::commit() {
    std::error_code error;
    std::filesystem::rename(m_temporary, m_path, error);
    if (error) {
        throw std::runtime_error("cannot write '" + m_path + "': " + error.message());
    }
    m_committed = true;
}

void writeWholeFile(const std::string& path, std::span<const std::uint8_t> bytes) {
    PendingFile file(path);
    {
        std::ofstream out(file.temporaryPath(), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
        out.close();
        if (!out) {
            throw std::runtime_error("cannot write '" + path + "'");
        }
    }
    file.commit();
}

void writeWholeFile(const std::string& path, std::string_view text) {
    writeWholeFile(path, std::span<const std::uint8_t>(
                             reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

int removeLeftovers(const std::string& folder) {
    int removed = 0;
    std::error_code error;
    std::filesystem::directory_iterator entries(folder.empty() ? "." : folder, error);
    if (error) {
        return 0;
    }
    for (const auto& entry : entries) {
        const std::optional<TemporaryWriter> writer =
            temporaryWriterOf(entry.path().filename().string());
        if (!writer || writer->machine != machineName() || processRunning(writer->process)) {
            continue;
        }
        std::error_code ignored;
        if (std::filesystem::remove(entry.path(), ignored)) {
            ++removed;
        }
    }
    return removed;
}

} // namespace quarn::host::io
