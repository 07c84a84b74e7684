#include "tools/quarnhost/output_paths.h"

#include <filesystem>
#include <system_error>

namespace quarn::tool {

void makeFolder(const std::string& folder) {
    if (folder.empty()) {
        return;
    }
    const std::filesystem::path path(folder);
    std::error_code error;
    if (std::filesystem::is_directory(path, error)) {
        return;
    }
    // The first part of the path that is not a folder already is the one to blame.
    std::filesystem::path blamed = path;
    for (std::filesystem::path part = path; !part.empty() && part != part.parent_path();
         part = part.parent_path()) {
        if (std::filesystem::exists(part, error)) {
            if (!std::filesystem::is_directory(part, error)) {
                throw PathError("cannot make the folder '" + folder + "': '" + part.string() +
                                "' is a file, not a folder");
            }
            break;
        }
        blamed = part;
    }
    std::filesystem::create_directories(path, error);
    if (error) {
        const std::string within = blamed == path ? "" : " for '" + folder + "'";
        throw PathError("cannot make the folder '" + blamed.string() + "'" + within + ": " +
                        error.message());
    }
}

void makeParentFolder(const std::string& file) {
    makeFolder(std::filesystem::path(file).parent_path().string());
}

} // namespace quarn::tool
