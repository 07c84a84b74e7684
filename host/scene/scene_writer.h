// Scene files written: the scene in the form scene_file.h reads (docs/formats.md, "Scenes").
#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "host/io/block_io.h"

namespace quarn::host {

class Scene;

// The saved settings of a surface's node (by their positions in the scene), a file of the
// scene form; empty to keep what the scene read.
using NodeSettingsFunc = std::function<io::Bytes(std::size_t surface, std::size_t node)>;

// The scene as text that readScene reads back to the same scene.
io::Bytes writeScene(const Scene& scene, const NodeSettingsFunc& settings = {});

// A module node's saved blocks (a file of the scene form) as the "{ Settings" block of a scene's
// "{ Node", indented by depth levels: the text writeScene puts there.
std::string writeNodeSettings(const io::Bytes& saved, std::size_t depth = 0);

} // namespace quarn::host
