#include "host/scene/directories.h"

#include <cstdlib>
#include <random>
#include <stdexcept>
#include <system_error>

namespace quarn::host {

namespace fs = std::filesystem;

namespace {

// A folder of the environment variable's value, or of home joined with fallback.
fs::path environmentFolder(const char* variable, const char* fallback) {
    if (const char* value = std::getenv(variable); value != nullptr && *value != '\0') {
        return fs::path(value);
    }
#if defined(_WIN32)
    const char* home = std::getenv("USERPROFILE");
#else
    const char* home = std::getenv("HOME");
#endif
    if (home == nullptr || *home == '\0') {
        throw std::runtime_error(std::string("neither ") + variable +
                                 " nor the home folder is set: the user's folders are unknown");
    }
    return fs::path(home) / fallback;
}

fs::path freshTemporaryFolder() {
    std::random_device device;
    std::mt19937_64 generator(device());
    const fs::path base = fs::temp_directory_path();
    for (int attempt = 0; attempt < 100; ++attempt) {
        const fs::path candidate = base / ("quarnhost-" + std::to_string(generator() % 1000000000));
        std::error_code error;
        if (fs::create_directory(candidate, error)) {
            return candidate;
        }
    }
    throw std::runtime_error("no temporary folder could be made below " + base.string());
}

} // namespace

const std::vector<std::string>& Directories::kinds() {
    static const std::vector<std::string> list{"Content", "Settings", "Scenes",  "Objects",
                                               "Images",  "Surfaces", "Plugins", "Output"};
    return list;
}

Directories Directories::temporary() {
    Directories directories;
    directories.m_owned = freshTemporaryFolder();
    for (const std::string& kind : kinds()) {
        const fs::path folder = directories.m_owned / kind;
        fs::create_directory(folder);
        directories.m_paths[kind] = folder.string();
    }
    return directories;
}

Directories Directories::perUser() {
    Directories directories;
#if defined(_WIN32)
    const fs::path config = environmentFolder("APPDATA", "AppData/Roaming") / "QuarnTools";
    const fs::path data = config;
#else
    const fs::path config = environmentFolder("XDG_CONFIG_HOME", ".config") / "quarntools";
    const fs::path data = environmentFolder("XDG_DATA_HOME", ".local/share") / "quarntools";
#endif
    for (const std::string& kind : kinds()) {
        directories.m_paths[kind] = (kind == "Settings" ? config : data / kind).string();
    }
    // Plug-ins write their settings there and expect the folder, as in any installed host; the
    // folders made for it go again at the end when nothing was written there.
    std::vector<fs::path> missing;
    for (fs::path part = config; !part.empty() && part != part.parent_path();
         part = part.parent_path()) {
        std::error_code error;
        if (fs::exists(part, error)) {
            break;
        }
        missing.push_back(part);
    }
    fs::create_directories(config);
    directories.m_madeForRun = std::move(missing);
    return directories;
}

Directories::Directories(Directories&& other) noexcept
    : m_paths(std::move(other.m_paths)), m_owned(std::move(other.m_owned)),
      m_madeForRun(std::move(other.m_madeForRun)) {
    other.m_owned.clear();
    other.m_madeForRun.clear();
}

Directories& Directories::operator=(Directories&& other) noexcept {
    if (this != &other) {
        removeOwned();
        m_paths = std::move(other.m_paths);
        m_owned = std::move(other.m_owned);
        m_madeForRun = std::move(other.m_madeForRun);
        other.m_owned.clear();
        other.m_madeForRun.clear();
    }
    return *this;
}

Directories::~Directories() {
    removeOwned();
}

void Directories::removeOwned() {
    // Deepest first; a folder that holds anything stays (remove refuses it).
    for (const fs::path& folder : m_madeForRun) {
        std::error_code ignored;
        fs::remove(folder, ignored);
    }
    m_madeForRun.clear();
    if (!m_owned.empty()) {
        std::error_code ignored;
        fs::remove_all(m_owned, ignored);
        m_owned.clear();
    }
}

std::optional<std::string> Directories::path(const std::string& kind) const {
    const auto found = m_paths.find(kind);
    if (found == m_paths.end()) {
        return std::nullopt;
    }
    return found->second;
}

void Directories::set(const std::string& kind, const std::string& path) {
    m_paths[kind] = path;
}

fs::path Directories::ensure(const std::string& kind) const {
    const std::optional<std::string> folder = path(kind);
    if (!folder || folder->empty()) {
        throw std::runtime_error("the host has no " + kind + " directory");
    }
    fs::create_directories(*folder);
    return *folder;
}

} // namespace quarn::host
