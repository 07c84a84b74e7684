// A spot to evaluate as a person types it, `KEY=VALUE,...`, read against the host's scene.
#pragma once

#include <string>

#include "host/nodes/sample.h"

namespace quarn::host {

class Scene;

// The spot described by text, starting from base: thread=T, depth=D (integers from 0),
// object=NAME (an object of the scene), polygon=N (an index from 0), position=X,Y,Z (the
// world position, and the object-space one unless object-position=X,Y,Z gives it apart),
// normal=X,Y,Z (finite numbers; the normal is made unit length), ray-source=NAME (any item of
// the scene, or "none"). Keys not given keep base's values; the polygon's handle follows
// object and index. Throws RequestError naming what is wrong.
Spot parseSpot(const std::string& text, const Scene& scene, Spot base = {});

} // namespace quarn::host
