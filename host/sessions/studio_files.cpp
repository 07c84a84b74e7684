#include "host/sessions/studio_files.h"

#include <filesystem>

#include "host/sessions/session_errors.h"

namespace quarn::host {

void checkSaveName(const std::string& name) {
    const std::string rule = "a plain file name in the scene's folder ending in \".qscn\" (no "
                             "folder, no \"..\", not starting with \".\")";
    if (name.size() <= 5 || name.size() > 255 || !name.ends_with(".qscn") || name[0] == '.' ||
        name.find("..") != std::string::npos) {
        throw RequestError("save-as takes " + rule + ", not '" + name + "'");
    }
    for (const char c : name) {
        if (c == '/' || c == '\\' || c == ':' || static_cast<unsigned char>(c) < 0x20 ||
            c == 0x7f) {
            throw RequestError("save-as takes " + rule + ", not '" + name + "'");
        }
    }
}

std::string autosaveFileOf(const std::string& scenePath) {
    const std::filesystem::path scene(scenePath);
    return (scene.parent_path() / ("." + scene.filename().string() + ".autosave")).string();
}

} // namespace quarn::host
