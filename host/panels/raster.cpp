#include "host/panels/raster.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "host/panels/bitmap_font.h"

namespace quarn::host {

namespace {

// Big enough for any panel; small enough that width x height x 3 never overflows.
constexpr int maxSide = 16384;

std::size_t offset(int x, int y, int width) {
    return (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
            static_cast<std::size_t>(x)) *
           3;
}

std::size_t checkedBytes(int width, int height) {
    if (width < 0 || height < 0 || width > maxSide || height > maxSide) {
        throw std::invalid_argument("a raster of " + std::to_string(width) + " x " +
                                    std::to_string(height) + " pixels is not possible");
    }
    return offset(0, height, width);
}

} // namespace

Raster::Raster(int width, int height, RGB fill)
    : m_width(width), m_height(height), m_pixels(checkedBytes(width, height), std::uint8_t{0}) {
    fillRect(0, 0, width, height, fill);
}

RGB Raster::at(int x, int y) const {
    if (!contains(x, y)) {
        throw std::out_of_range("pixel (" + std::to_string(x) + ", " + std::to_string(y) +
                                ") is outside the raster");
    }
    const std::size_t at = offset(x, y, m_width);
    return {m_pixels[at], m_pixels[at + 1], m_pixels[at + 2]};
}

void Raster::set(int x, int y, RGB colour) {
    if (!contains(x, y)) {
        return;
    }
    const std::size_t at = offset(x, y, m_width);
    m_pixels[at] = colour.r;
    m_pixels[at + 1] = colour.g;
    m_pixels[at + 2] = colour.b;
}

void Raster::fillRect(int x, int y, int width, int height, RGB colour) {
    // Widen before adding, so huge sizes cannot overflow.
    const long long right = std::min<long long>(static_cast<long long>(x) + width, m_width);
    const long long bottom = std::min<long long>(static_cast<long long>(y) + height, m_height);
    for (int row = std::max(y, 0); row < bottom; ++row) {
        for (int column = std::max(x, 0); column < right; ++column) {
            set(column, row, colour);
        }
    }
}

void Raster::frameRect(int x, int y, int width, int height, RGB colour) {
    if (width <= 0 || height <= 0) {
        return;
    }
    fillRect(x, y, width, 1, colour);
    fillRect(x, y + height - 1, width, 1, colour);
    fillRect(x, y, 1, height, colour);
    fillRect(x + width - 1, y, 1, height, colour);
}

void Raster::horizontalLine(int x, int y, int length, RGB colour) {
    fillRect(x, y, length, 1, colour);
}

void Raster::text(int x, int y, std::string_view text, RGB colour, int scale) {
    font::forEachPixel(text, x, y, std::max(scale, 1),
                       [&](int px, int py) { set(px, py, colour); });
}

} // namespace quarn::host
