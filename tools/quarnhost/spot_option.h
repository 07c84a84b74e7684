// The spot quarnhost eval evaluates: `--spot KEY=VALUE,...` as a person types it, read against
// the host's scene.
#pragma once

#include <CLI/CLI.hpp>
#include <string>

#include "host/nodes/sample.h"

namespace quarn::host {
class Scene;
}

namespace quarn::tool {

// Adds --spot to a verb.
void addSpotOption(CLI::App& command, std::string& spotText);

// The spot described by text, starting from base: thread=T, depth=D (integers from 0),
// object=NAME (an object of the scene), polygon=N (an index from 0), position=X,Y,Z,
// normal=X,Y,Z (finite numbers; the normal is made unit length), ray-source=NAME (any item of
// the scene, or "none"). Keys not given keep base's values; the polygon's handle follows
// object and index. Throws UsageError naming what is wrong.
host::Spot parseSpot(const std::string& text, const host::Scene& scene, host::Spot base = {});

} // namespace quarn::tool
