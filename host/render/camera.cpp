#include "host/render/camera.h"

#include <cmath>
#include <numbers>

#include "host/scene/scene.h"

namespace quarn::host {

using namespace math;

Camera::Camera(const SceneItem& camera, int width, int height)
    : m_id(camera.id), m_position(camera.position), m_forward(unit(camera.direction)),
      m_width(width), m_height(height) {
    const Vec3 worldUp = std::abs(m_forward[1]) > 0.999 ? Vec3{0.0, 0.0, 1.0} : Vec3{0.0, 1.0, 0.0};
    m_right = unit(cross(worldUp, m_forward));
    m_up = cross(m_forward, m_right);
    m_halfWidth = std::tan(camera.fieldOfView * std::numbers::pi / 360.0);
    m_halfHeight = m_halfWidth * height / width;
    m_pixelAngle = 2.0 * m_halfWidth / width;
}

Ray Camera::ray(double x, double y) const {
    const double sx = (2.0 * x / m_width - 1.0) * m_halfWidth;
    const double sy = (1.0 - 2.0 * y / m_height) * m_halfHeight;
    return {m_position, unit(m_forward + m_right * sx + m_up * sy)};
}

} // namespace quarn::host
