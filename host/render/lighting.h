// The host's lighting model: what a surface sends back towards the viewer from the scene's
// lights. Knows nothing of nodes, rays or recursion: a surface's description in, a colour out.
// docs/host.md ("From the surface to the pixel") gives the arithmetic.
#pragma once

#include <memory>
#include <span>

#include "host/render/vector_math.h"

namespace quarn::host {

class ShadowTest;
struct SceneItem;

// The channels of a surface the lights act on.
struct SurfaceLook {
    math::Vec3 colour{};
    math::Vec3 diffuse{};
    math::Vec3 specular{};
    double glossiness = 0.0;
    double luminosity = 0.0;
};

// Where the surface is seen: the spot, its normal (unit, facing the viewer) and the direction
// of the ray that found it.
struct SurfacePoint {
    math::Vec3 position{};
    math::Vec3 normal{};
    math::Vec3 direction{};
};

// Lambert diffuse and a Blinn highlight from each light that reaches the point (shadows asks
// about those that cast shadows), plus what the surface gives off itself.
math::Vec3 lightSurface(const SurfaceLook& look, const SurfacePoint& point,
                        std::span<const std::unique_ptr<SceneItem>> lights, ShadowTest& shadows);

} // namespace quarn::host
