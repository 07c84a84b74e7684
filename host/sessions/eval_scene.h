// What a node tried alone takes from the host's scene: the frame and time of the evaluation at
// the scene's frame rate, and the item whose ray reaches the evaluated spot.
#pragma once

#include <optional>
#include <string>
#include <utility>

#include "host/scene/scene.h"
#include "host/sessions/session_errors.h"

namespace quarn::host {

// Frame and time; when only one is given the other follows at the scene's frame rate, and
// both default to 0. Throws RequestError for a time that is not finite.
std::pair<int, double> frameAndTime(const Scene& scene, std::optional<double> time,
                                    std::optional<int> frame);

// The spot's ray source by name: "none" (or nothing) for no item, "camera" for the scene's
// render camera at time, otherwise the scene item of that name. Throws RequestError for a
// name the scene does not hold, or "camera" in a scene without one; its text starts with the
// name, for the caller to say where it came from.
LWItemID raySourceItem(const Scene& scene, const std::string& name, double time);

} // namespace quarn::host
