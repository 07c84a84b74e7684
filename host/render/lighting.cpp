#include "host/render/lighting.h"

#include <algorithm>
#include <cmath>

#include "host/scene/illumination.h"
#include "host/scene/scene.h"

namespace quarn::host {

using namespace math;

Vec3 lightSurface(const SurfaceLook& look, const SurfacePoint& point,
                  std::span<const std::unique_ptr<SceneItem>> lights, ShadowTest& shadows) {
    Vec3 lightDiffuse{};
    Vec3 lightSpecular{};
    const Vec3& specular = look.specular;
    // A surface without specular skips the highlight's powers altogether.
    const bool glossy = std::max({specular[0], specular[1], specular[2]}) != 0.0;
    const double exponent =
        glossy ? std::pow(2.0, 2.0 + 10.0 * std::clamp(look.glossiness, 0.0, 1.0)) : 0.0;
    // The lights as the illumination function answers for them, without looking each up again
    // by its ID.
    for (const auto& light : lights) {
        const Illumination lit = illuminationAt(*light, point.position, &shadows);
        if (!lit.reaches) {
            continue;
        }
        const Vec3 toLight = lit.direction * -1.0;
        const double facing = dot(point.normal, toLight);
        if (facing <= 0.0) {
            continue;
        }
        lightDiffuse = lightDiffuse + lit.colour * facing;
        if (glossy) {
            const Vec3 half = unit(toLight - point.direction);
            lightSpecular = lightSpecular +
                            lit.colour * std::pow(std::max(0.0, dot(point.normal, half)), exponent);
        }
    }
    return look.diffuse * lightDiffuse + specular * lightSpecular + look.colour * look.luminosity;
}

} // namespace quarn::host
