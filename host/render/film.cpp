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

void Film::resolve(int width, int height, FrameImage& image, int atX, int atY) const {
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const std::size_t from = index(x, y);
            const std::size_t to = image.index(atX + x, atY + y);
            image.pixels[to] =
                m_weights[from] > 0.0 ? m_sums[from] * (1.0 / m_weights[from]) : Vec3{};
            image.marked[to] = m_failed[from];
        }
    }
}

FrameImage Film::image() const {
    FrameImage image;
    image.resize(m_width, m_height);
    resolve(m_width, m_height, image, 0, 0);
    return image;
}

void FrameImage::resize(int newWidth, int newHeight) {
    width = std::max(0, newWidth);
    height = std::max(0, newHeight);
    const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    pixels.resize(count);
    marked.resize(count);
}

void FrameImage::markFailed(int x0, int y0, int x1, int y1) {
    for (int y = std::max(0, y0); y < std::min(y1, height); ++y) {
        for (int x = std::max(0, x0); x < std::min(x1, width); ++x) {
            pixels[index(x, y)] = {0.0, 0.0, 0.0};
            marked[index(x, y)] = 1;
        }
    }
}

void FrameImage::crop(int x, int y, int partWidth, int partHeight, FrameImage& part) const {
    part.resize(partWidth, partHeight);
    for (int row = 0; row < part.height; ++row) {
        const std::size_t from = index(x, y + row);
        const std::size_t to = part.index(0, row);
        std::copy_n(pixels.begin() + static_cast<std::ptrdiff_t>(from), part.width,
                    part.pixels.begin() + static_cast<std::ptrdiff_t>(to));
        std::copy_n(marked.begin() + static_cast<std::ptrdiff_t>(from), part.width,
                    part.marked.begin() + static_cast<std::ptrdiff_t>(to));
    }
}

} // namespace quarn::host
