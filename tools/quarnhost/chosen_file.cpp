#include "tools/quarnhost/chosen_file.h"
#include "tools/quarnhost/failure_output.h"

#include <cstdio>
#include <filesystem>
#include <optional>
#include <system_error>

namespace quarn::tool {

namespace {

// When the file was last written, or none while there is no file.
std::optional<std::filesystem::file_time_type> writtenAt(const std::string& path) {
    std::error_code error;
    const auto time = std::filesystem::last_write_time(path, error);
    if (error || !std::filesystem::is_regular_file(path, error)) {
        return std::nullopt;
    }
    return time;
}

} // namespace

void chooseFileToSave(host::LWPanelDriver& user, const std::string& label,
                      const std::string& path) {
    const auto before = writtenAt(path);
    user.chooseFile(label, path);
    const auto after = writtenAt(path);
    if (!after || after == before) {
        sayError("quarnhost master: warning: no file was written at '%s' chosen in '%s'\n",
                 path.c_str(), label.c_str());
    }
}

} // namespace quarn::tool
