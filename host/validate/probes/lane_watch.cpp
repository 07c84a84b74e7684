#include "host/validate/probes/lane_watch.h"

#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <sstream>

#include "host/validate/child/child_record.h"

#ifdef _WIN32
#include <io.h>
#define QUARN_DUP _dup
#define QUARN_DUP2 _dup2
#define QUARN_CLOSE _close
#else
#include <csignal>
#include <sys/resource.h>
#include <unistd.h>
#define QUARN_DUP ::dup
#define QUARN_DUP2 ::dup2
#define QUARN_CLOSE ::close
#endif

namespace quarn::host::validate {

CapturedStream::CapturedStream(int descriptor, const std::filesystem::path& file)
    : m_descriptor(descriptor), m_file(file) {
    std::fflush(nullptr);
    { std::ofstream create(file, std::ios::binary | std::ios::trunc); }
#ifdef _WIN32
    const int target = _open(file.string().c_str(), _O_WRONLY | _O_BINARY);
#else
    const int target = ::open(file.c_str(), O_WRONLY | O_CLOEXEC);
#endif
    if (target < 0) {
        return;
    }
    m_saved = QUARN_DUP(descriptor);
    if (m_saved >= 0) {
        QUARN_DUP2(target, descriptor);
    }
    QUARN_CLOSE(target);
}

CapturedStream::~CapturedStream() {
    std::fflush(nullptr);
    if (m_saved >= 0) {
        QUARN_DUP2(m_saved, m_descriptor);
        QUARN_CLOSE(m_saved);
    }
}

std::string CapturedStream::written(std::size_t limit, std::size_t* size) const {
    std::fflush(nullptr);
    std::ifstream file(m_file, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    std::string all = bytes.str();
    if (size != nullptr) {
        *size = all.size();
    }
    if (all.size() > limit) {
        all.resize(limit);
    }
    return all;
}

FileContents filesBelow(const std::filesystem::path& folder) {
    FileContents files;
    std::error_code error;
    for (auto it = std::filesystem::recursive_directory_iterator(folder, error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
        if (!it->is_regular_file(error)) {
            continue;
        }
        std::ifstream file(it->path(), std::ios::binary);
        std::ostringstream bytes;
        bytes << file.rdbuf();
        files[std::filesystem::relative(it->path(), folder, error).generic_string()] = bytes.str();
    }
    return files;
}

FailingFileWrites::FailingFileWrites() {
#ifndef _WIN32
    rlimit limit{};
    if (::getrlimit(RLIMIT_FSIZE, &limit) != 0) {
        return;
    }
    m_softLimit = limit.rlim_cur;
    std::fflush(nullptr);
    ChildRecord::current().hold();
    std::signal(SIGXFSZ, SIG_IGN);
    limit.rlim_cur = 0;
    m_active = ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
    if (!m_active) {
        ChildRecord::current().release();
    }
#endif
}

FailingFileWrites::~FailingFileWrites() {
#ifndef _WIN32
    if (!m_active) {
        return;
    }
    rlimit limit{};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = static_cast<rlim_t>(m_softLimit);
    ::setrlimit(RLIMIT_FSIZE, &limit);
    ChildRecord::current().release();
#endif
}

} // namespace quarn::host::validate
