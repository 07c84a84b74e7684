#include "host/sessions/frame_output.h"

#include <fcntl.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <system_error>
#include <vector>

#if defined(_WIN32)
#include <io.h>
#else
#include <unistd.h>
#endif

#include "host/io/data_file.h"
#include "host/io/whole_file.h"

namespace quarn::host {

namespace {

constexpr std::string_view claimEnding = ".claim";

// ".<sequence>.quarnhost-PID@MACHINE.claim"
std::string claimFileName(const std::string& sequence) {
    std::string name = std::filesystem::path(io::temporaryNameOf(sequence)).filename().string();
    return name.substr(0, name.size() - std::string_view(".part").size()) +
           std::string(claimEnding);
}

struct OtherClaim {
    std::filesystem::path file;
    io::TemporaryWriter writer;
    LWFrame first = 0;
    LWFrame last = 0;
};

// The claims on the sequence in the folder, ours left out; unreadable ones are left out too.
std::vector<OtherClaim> otherClaims(const std::string& folder, const std::string& sequence,
                                    const std::string& ours) {
    std::vector<OtherClaim> claims;
    std::error_code error;
    std::filesystem::directory_iterator entries(folder.empty() ? "." : folder, error);
    if (error) {
        return claims;
    }
    for (const auto& entry : entries) {
        std::string name = entry.path().filename().string();
        if (name == ours || !name.ends_with(claimEnding)) {
            continue;
        }
        name.replace(name.size() - claimEnding.size(), claimEnding.size(), ".part");
        const std::optional<io::TemporaryWriter> writer = io::temporaryWriterOf(name);
        if (!writer || writer->original != sequence) {
            continue;
        }
        OtherClaim claim{entry.path(), *writer};
        try {
            const io::Bytes bytes = io::readFile(entry.path().string());
            std::istringstream text(std::string(bytes.begin(), bytes.end()));
            if (!(text >> claim.first >> claim.last)) {
                continue;
            }
        } catch (const std::runtime_error&) {
            continue;
        }
        claims.push_back(std::move(claim));
    }
    return claims;
}

} // namespace

FrameNames::FrameNames(std::string directory, const std::string& source, FrameFormat format,
                       const PixelRegion& region)
    : m_directory(std::move(directory)) {
    m_stem = std::filesystem::path(source).stem().string();
    if (m_stem.empty()) {
        m_stem = "frame";
    }
    if (region.width > 0) {
        m_suffix = "-region-" + std::to_string(region.x) + "-" + std::to_string(region.y) + "-" +
                   std::to_string(region.width) + "x" + std::to_string(region.height);
    }
    m_suffix += format == FrameFormat::Exr ? ".exr" : ".png";
}

std::string FrameNames::pathOf(LWFrame frame) const {
    char number[16];
    std::snprintf(number, sizeof number, "%04d", frame);
    return (std::filesystem::path(m_directory) / (m_stem + "-" + number + m_suffix)).string();
}

std::string FrameNames::sequenceName() const {
    return m_stem + m_suffix;
}

SequenceClaim::SequenceClaim(const FrameNames& names, LWFrame first, LWFrame last)
    : m_path((std::filesystem::path(names.directory()) / claimFileName(names.sequenceName()))
                 .string()),
      m_removal(m_path) {
    io::writeWholeFile(m_path, std::to_string(first) + " " + std::to_string(last) + "\n");
    const std::string ours = std::filesystem::path(m_path).filename().string();
    for (const OtherClaim& claim : otherClaims(names.directory(), names.sequenceName(), ours)) {
        const bool here = claim.writer.machine == io::machineName();
        if (here && !io::processRunning(claim.writer.process)) {
            std::error_code ignored;
            std::filesystem::remove(claim.file, ignored);
            continue;
        }
        if (claim.last < first || claim.first > last) {
            continue;
        }
        std::error_code ignored;
        std::filesystem::remove(m_path, ignored);
        throw OutputConflict(
            "another render (process " + std::to_string(claim.writer.process) + " on " +
            claim.writer.machine + ") is writing frames " + std::to_string(claim.first) + " to " +
            std::to_string(claim.last) + " of '" + names.sequenceName() + "' into '" +
            names.directory() + "'; stopped so as not to mix with it: give each render a " +
            "folder of its own, or share one with --no-overwrite or --placeholders" +
            (here ? std::string()
                  : " (if that render is gone, remove '" + claim.file.string() + "')"));
    }
}

SequenceClaim::~SequenceClaim() {
    std::error_code ignored;
    std::filesystem::remove(m_path, ignored);
}

std::unique_ptr<FrameClaim> FrameClaim::take(const std::string& path) {
#if defined(_WIN32)
    const int descriptor = _open(path.c_str(), _O_CREAT | _O_EXCL | _O_WRONLY, 0644);
#else
    const int descriptor = ::open(path.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0644);
#endif
    if (descriptor < 0) {
        if (errno == EEXIST) {
            return nullptr;
        }
        throw std::runtime_error("cannot claim '" + path + "': " + std::strerror(errno));
    }
    // Noted for removal before the descriptor is closed: a stop in between leaves nothing.
    auto claim = std::make_unique<FrameClaim>(path);
#if defined(_WIN32)
    _close(descriptor);
#else
    ::close(descriptor);
#endif
    return claim;
}

FrameClaim::FrameClaim(const std::string& path) : m_path(path), m_removal(path) {}

FrameClaim::~FrameClaim() {
    if (!m_fulfilled) {
        std::error_code ignored;
        std::filesystem::remove(m_path, ignored);
    }
}

} // namespace quarn::host
