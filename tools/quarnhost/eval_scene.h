// What quarnhost eval takes from the host's scene: the frame and time of the evaluation at the
// scene's frame rate, and the item whose ray reaches the evaluated spot.
#pragma once

#include <optional>
#include <string>
#include <utility>

#include "host/scene/scene.h"

namespace quarn::tool {

// Frame and time; when only one is given the other follows at the scene's frame rate, and
// both default to 0. Throws UsageError for a time that is not finite.
std::pair<int, double> frameAndTime(const host::Scene& scene, std::optional<double> time,
                                    std::optional<int> frame);

// The spot's ray source as --ray-source names it: "none" (or nothing) for no item, "camera"
// for the scene's render camera at time, otherwise the scene item of that name. Throws
// UsageError for a name the scene does not hold, or "camera" in a scene without one.
LWItemID raySourceItem(const host::Scene& scene, const std::string& name, double time);

} // namespace quarn::tool
