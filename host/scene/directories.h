// The host's directories by kind ("Content", "Settings", ...), as the directory service hands
// them to plug-ins. A host run either names them itself, uses the user's own folders, or keeps
// everything in a temporary folder of its own that goes with it.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace quarn::host {

class Directories {
public:
    // The kinds the host knows, in the order it lists them.
    static const std::vector<std::string>& kinds();

    // Every kind in a fresh folder of its own below the system's temporary folder; the folder
    // and all that plug-ins left in it go with this object.
    static Directories temporary();
    // The user's folders: Settings in $XDG_CONFIG_HOME/quarntools (~/.config/quarntools), the
    // other kinds below $XDG_DATA_HOME/quarntools (~/.local/share/quarntools); %APPDATA% on
    // Windows. Only the Settings folder is created, and removed again with this object (with
    // the folders made for it) when it is still empty.
    static Directories perUser();

    Directories() = default;
    Directories(Directories&& other) noexcept;
    Directories& operator=(Directories&& other) noexcept;
    Directories(const Directories&) = delete;
    Directories& operator=(const Directories&) = delete;
    ~Directories();

    // The path of a kind; none for a kind the host does not know.
    std::optional<std::string> path(const std::string& kind) const;
    // Sets (or adds) a kind; an empty path makes the host answer an empty text for it.
    void set(const std::string& kind, const std::string& path);
    // Creates the folder of a kind if it is not there; answers its path.
    std::filesystem::path ensure(const std::string& kind) const;

private:
    void removeOwned();

    std::map<std::string, std::string> m_paths;
    std::filesystem::path m_owned; // removed with this object when set
    // Folders perUser made, deepest first: removed with this object when left empty.
    std::vector<std::filesystem::path> m_madeForRun;
};

} // namespace quarn::host
