#include "host/panels/xpanel_drawing.h"

#include <algorithm>
#include <cstdlib>

#include "host/panels/bitmap_font.h"

namespace quarn::host {

namespace {

RGB clampedRGB(int r, int g, int b) {
    auto channel = [](int value) {
        return static_cast<std::uint8_t>(std::clamp(value, 0, 255));
    };
    return {channel(r), channel(g), channel(b)};
}

// Each entry tolerates a null area or text: the module's drawing must never fault the host.
extern "C" void drawPixel(LWXPDrAreaID area, int colour, int x, int y) {
    if (DrawArea* target = DrawArea::from(area)) {
        target->pixel(x, y, paletteColour(colour));
    }
}

extern "C" void drawRGBPixel(LWXPDrAreaID area, int r, int g, int b, int x, int y) {
    if (DrawArea* target = DrawArea::from(area)) {
        target->pixel(x, y, clampedRGB(r, g, b));
    }
}

extern "C" void drawLine(LWXPDrAreaID area, int colour, int x1, int y1, int x2, int y2) {
    if (DrawArea* target = DrawArea::from(area)) {
        target->line(x1, y1, x2, y2, paletteColour(colour));
    }
}

extern "C" void drawBox(LWXPDrAreaID area, int colour, int x, int y, int width, int height) {
    if (DrawArea* target = DrawArea::from(area)) {
        target->box(x, y, width, height, paletteColour(colour));
    }
}

extern "C" void drawRGBBox(LWXPDrAreaID area, int r, int g, int b, int x, int y, int width,
                           int height) {
    if (DrawArea* target = DrawArea::from(area)) {
        target->box(x, y, width, height, clampedRGB(r, g, b));
    }
}

extern "C" void drawBorder(LWXPDrAreaID area, int indent, int x, int y, int width, int height) {
    if (DrawArea* target = DrawArea::from(area)) {
        target->border(indent, x, y, width, height);
    }
}

extern "C" int textWidth(LWXPDrAreaID, const char* text) {
    return text != nullptr ? font::textWidth(text) : 0;
}

extern "C" int textHeight(LWXPDrAreaID, const char*) {
    return font::textHeight();
}

extern "C" void drawText(LWXPDrAreaID area, const char* text, int colour, int x, int y) {
    DrawArea* target = DrawArea::from(area);
    if (target != nullptr && text != nullptr) {
        target->text(text, colour, x, y);
    }
}

} // namespace

void DrawArea::plot(int x, int y, RGB colour) {
    if (x < 0 || y < 0 || x >= m_width || y >= m_height) {
        return;
    }
    m_raster.set(m_left + x, m_top + y, colour);
}

void DrawArea::pixel(int x, int y, RGB colour) {
    ++m_log.pixels;
    m_log.minX = std::min(m_log.minX, x);
    m_log.minY = std::min(m_log.minY, y);
    m_log.maxX = std::max(m_log.maxX, x);
    m_log.maxY = std::max(m_log.maxY, y);
    if (x < 0 || y < 0 || x >= m_width || y >= m_height) {
        ++m_log.clippedPixels;
        return;
    }
    plot(x, y, colour);
}

void DrawArea::box(int x, int y, int width, int height, RGB colour) {
    ++m_log.boxes;
    // Clip to the area (widened, so huge sizes cannot overflow); the raster clips the rest.
    const long long left = std::max(x, 0);
    const long long top = std::max(y, 0);
    const long long right = std::min<long long>(static_cast<long long>(x) + width, m_width);
    const long long bottom = std::min<long long>(static_cast<long long>(y) + height, m_height);
    if (right > left && bottom > top) {
        m_raster.fillRect(m_left + static_cast<int>(left), m_top + static_cast<int>(top),
                          static_cast<int>(right - left), static_cast<int>(bottom - top), colour);
    }
}

void DrawArea::line(int x1, int y1, int x2, int y2, RGB colour) {
    ++m_log.lines;
    // Bresenham; each point is clipped to the area, and a line far outside ends after a bound.
    const long long dx = std::llabs(static_cast<long long>(x2) - x1);
    const long long dy = -std::llabs(static_cast<long long>(y2) - y1);
    const long long sx = x1 < x2 ? 1 : -1;
    const long long sy = y1 < y2 ? 1 : -1;
    long long error = dx + dy;
    long long x = x1;
    long long y = y1;
    const long long steps = std::min<long long>(std::max(dx, -dy), 1 << 16);
    for (long long step = 0; step <= steps; ++step) {
        plot(static_cast<int>(x), static_cast<int>(y), colour);
        const long long doubled = 2 * error;
        if (doubled >= dy) {
            error += dy;
            x += sx;
        }
        if (doubled <= dx) {
            error += dx;
            y += sy;
        }
    }
}

void DrawArea::border(int indent, int x, int y, int width, int height) {
    // A raised border (indent 0) lights the top and left edges; a sunken one the others.
    const RGB light{235, 235, 235};
    const RGB dark{90, 90, 90};
    const RGB topLeft = indent > 0 ? dark : light;
    const RGB bottomRight = indent > 0 ? light : dark;
    box(x, y, width, 1, topLeft);
    box(x, y, 1, height, topLeft);
    box(x, y + height - 1, width, 1, bottomRight);
    box(x + width - 1, y, 1, height, bottomRight);
}

void DrawArea::text(const char* text, int colour, int x, int y) {
    m_log.texts.push_back({text, colour, x, y});
    const RGB ink = paletteColour(colour);
    font::forEachPixel(text, x, y, 1, [&](int px, int py) { plot(px, py, ink); });
}

RGB paletteColour(int code) {
    switch (code) {
    case LWXP_COLOUR_BACKGROUND:
        return {172, 172, 172};
    case 0x1001:
        return {255, 255, 255};
    case 0x1002:
        return {0, 0, 0};
    case 0x1003:
        return {90, 90, 90};
    case 0x1004:
        return {235, 235, 235};
    case LWXP_COLOUR_TEXT:
        return {40, 40, 48};
    default:
        return {0, 0, 0};
    }
}

LWXPDrawFuncs* drawFunctions() {
    static LWXPDrawFuncs table{&drawPixel,  &drawRGBPixel, &drawLine,   &drawBox, &drawRGBBox,
                               &drawBorder, &textWidth,    &textHeight, &drawText};
    return &table;
}

} // namespace quarn::host
