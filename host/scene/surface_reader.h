// The "{ Surface" blocks of a scene file: a node network of module and host nodes, their
// settings and connections (docs/formats.md, "Scenes").
#pragma once

#include "host/nodes/surface_description.h"
#include "host/scene/entry_reader.h"

namespace quarn::host {

// The name of the surface's destination node, which connections may lead into.
inline constexpr const char* surfaceDestination = "Surface";

// Reads the surface block just entered, up to its end; a fault throws SceneFileError.
SurfaceDescription readSurface(EntryReader& reader);

} // namespace quarn::host
