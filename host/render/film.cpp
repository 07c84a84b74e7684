#include "host/render/film.h"

#include <algorithm>

namespace quarn::host {

using namespace math;

Film::Film(int width, int height)
    : m_width(std::max(0, width)), m_height(std::max(0, height)),
      m_sums(static_cast<std::size_t>(m_width) * static_cast<std::size_t>(m_height), Vec3{}),
      m_weights(m_sums.size(), 0.0), m_failed(m_sums.size(), 0) {}

void Film::add(int x, int y, const Vec3& colour, double weight) {
    const std::size_t at = index(x, y);
    m_sums[at] = m_sums[at] + colour * weight;
    m_weights[at] += weight;
}

void Film::markFailed(int x, int y) {
    m_failed[index(x, y)] = 1;
}

void Film::clear(int x0, int y0, int x1, int y1) {
    for (int y = std::max(0, y0); y < std::min(y1, m_height); ++y) {
        for (int x = std::max(0, x0); x < std::min(x1, m_width); ++x) {
            const std::size_t at = index(x, y);
            m_sums[at] = Vec3{};
            m_weights[at] = 0.0;
            m_failed[at] = 0;
        }
    }
}

FrameImage Film::image() const {
    FrameImage image;
    image.width = m_width;
    image.height = m_height;
    image.pixels.reserve(m_sums.size());
    for (std::size_t at = 0; at < m_sums.size(); ++at) {
        image.pixels.push_back(m_weights[at] > 0.0 ? m_sums[at] * (1.0 / m_weights[at]) : Vec3{});
    }
    image.marked = m_failed;
    return image;
}

} // namespace quarn::host
