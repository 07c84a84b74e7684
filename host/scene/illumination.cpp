#include "host/scene/illumination.h"

#include <cmath>
#include <numbers>

#include "host/scene/scene.h"

namespace quarn::host {

namespace {

// A spot light reaches what lies within this angle of its direction.
constexpr double spotConeDegrees = 30.0;

double lengthOf(const std::array<double, 3>& v) {
    return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
}

// v at unit length; nothing for a zero or non-finite vector.
bool normalise(std::array<double, 3>& v) {
    const double size = lengthOf(v);
    if (!(size > 0.0) || !std::isfinite(size)) {
        return false;
    }
    for (double& component : v) {
        component /= size;
    }
    return true;
}

} // namespace

Illumination illuminationOf(const SceneItem& light, const std::array<double, 3>& position) {
    Illumination answer;
    if (light.type != LWI_LIGHT) {
        return answer;
    }
    std::array<double, 3> aim = light.direction;
    double falloff = 1.0;
    if (light.lightKind == LightKind::Distant) {
        if (!normalise(aim)) {
            return answer;
        }
        answer.direction = aim;
    } else {
        std::array<double, 3> way{position[0] - light.position[0], position[1] - light.position[1],
                                  position[2] - light.position[2]};
        const double distance = lengthOf(way);
        // A spot on the light itself has no direction to be lit from.
        if (!normalise(way)) {
            return answer;
        }
        if (light.lightKind == LightKind::Spot) {
            if (!normalise(aim)) {
                return answer;
            }
            const double cosine = way[0] * aim[0] + way[1] * aim[1] + way[2] * aim[2];
            if (!(cosine >= std::cos(spotConeDegrees * std::numbers::pi / 180.0))) {
                return answer;
            }
        }
        answer.direction = way;
        falloff = 1.0 / (distance * distance);
    }
    for (std::size_t i = 0; i < 3; ++i) {
        answer.colour[i] = light.colour[i] * light.intensity * falloff;
    }
    answer.reaches = true;
    return answer;
}

Illumination illuminationAt(const SceneItem& light, const std::array<double, 3>& position,
                            ShadowTest* shadows) {
    Illumination answer = illuminationOf(light, position);
    if (answer.reaches && light.shadows && shadows != nullptr &&
        shadows->blocked(light, position, answer)) {
        return Illumination{};
    }
    return answer;
}

} // namespace quarn::host
