// Scene files: a scene described in the host's text form (docs/formats.md, "Scenes").
#pragma once

#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>

namespace quarn::host {

class Scene;

// A scene file the host cannot read; what() names the file, the line and what is wrong.
class SceneFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Replaces what scene holds with the scene described by data; source names it in messages.
// readSceneFile also makes the path the scene's file name.
// Throws SceneFileError, leaving scene as it was.
void readScene(std::span<const std::uint8_t> data, const std::string& source, Scene& scene);
void readSceneFile(const std::string& path, Scene& scene);

} // namespace quarn::host
