// The render camera: a ray from its position through any point of the film. The camera looks
// along its direction with +Y up (+Z when it looks straight up or down) and spans its
// horizontal field of view across the film's width.
#pragma once

#include "host/render/vector_math.h"
#include "hostapi/lwscene.h"

namespace quarn::host {

struct SceneItem;

struct Ray {
    math::Vec3 origin{};
    math::Vec3 direction{0.0, 0.0, 1.0}; // unit length
};

class Camera {
public:
    // The camera item seen on a film of width x height pixels.
    Camera(const SceneItem& camera, int width, int height);

    // The ray through the film position (x, y) in pixels from the film's top left corner:
    // (0.5, 0.5) is the centre of the first pixel, (width, height) the bottom right corner.
    Ray ray(double x, double y) const;

    LWItemID id() const { return m_id; }
    // The angle one pixel spans, in radians at the film's centre: a spot's size per unit of
    // distance.
    double pixelAngle() const { return m_pixelAngle; }

private:
    LWItemID m_id = nullptr;
    math::Vec3 m_position{};
    math::Vec3 m_forward{0.0, 0.0, 1.0};
    math::Vec3 m_right{1.0, 0.0, 0.0};
    math::Vec3 m_up{0.0, 1.0, 0.0};
    int m_width = 1;
    int m_height = 1;
    double m_halfWidth = 0.5;  // at distance 1
    double m_halfHeight = 0.5; // at distance 1
    double m_pixelAngle = 0.001;
};

} // namespace quarn::host
