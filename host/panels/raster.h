// An RGB image in memory, top row first, three bytes per pixel. Every write outside the image
// is clipped, so drawing code never has to.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace quarn::host {

struct RGB {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;

    bool operator==(const RGB&) const = default;
};

class Raster {
public:
    // Throws std::invalid_argument for a negative or huge size.
    Raster(int width, int height, RGB fill = {255, 255, 255});

    int width() const { return m_width; }
    int height() const { return m_height; }
    bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < m_width && y < m_height; }

    RGB at(int x, int y) const;
    void set(int x, int y, RGB colour);
    void fillRect(int x, int y, int width, int height, RGB colour);
    void frameRect(int x, int y, int width, int height, RGB colour);
    void horizontalLine(int x, int y, int length, RGB colour);
    // Text in the host's bitmap font, top left corner at (x, y).
    void text(int x, int y, std::string_view text, RGB colour, int scale = 1);

    const std::vector<std::uint8_t>& pixels() const { return m_pixels; }

private:
    int m_width;
    int m_height;
    std::vector<std::uint8_t> m_pixels;
};

} // namespace quarn::host
