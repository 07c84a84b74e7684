// The draw functions the host hands to custom-drawn controls: pixels, boxes, lines, borders
// and text in the host's bitmap font, drawn into a part of a raster and clipped to it.
#pragma once

#include <climits>
#include <string>
#include <vector>

#include "host/panels/raster.h"
#include "hostapi/lwxpanel.h"

namespace quarn::host {

// What a draw function drew, with the coordinates the module asked for (before clipping).
struct DrawLog {
    struct Text {
        std::string text;
        int colour;
        int x;
        int y;
    };

    int pixels = 0;        // pixel calls
    int clippedPixels = 0; // of which outside the area
    int boxes = 0;
    int lines = 0;
    std::vector<Text> texts;
    // The rectangle the pixel calls covered; empty while there were none.
    int minX = INT_MAX;
    int minY = INT_MAX;
    int maxX = INT_MIN;
    int maxY = INT_MIN;

    bool drewAnything() const { return pixels != 0 || boxes != 0 || lines != 0 || !texts.empty(); }
};

// One control's drawing area: a rectangle of a raster, with its own origin.
class DrawArea {
public:
    DrawArea(Raster& raster, int left, int top, int width, int height)
        : m_raster(raster), m_left(left), m_top(top), m_width(width), m_height(height) {}

    LWXPDrAreaID id() { return this; }
    static DrawArea* from(LWXPDrAreaID id) { return static_cast<DrawArea*>(id); }

    void pixel(int x, int y, RGB colour);
    void box(int x, int y, int width, int height, RGB colour);
    void line(int x1, int y1, int x2, int y2, RGB colour);
    void border(int indent, int x, int y, int width, int height);
    void text(const char* text, int colour, int x, int y);

    const DrawLog& log() const { return m_log; }

private:
    void plot(int x, int y, RGB colour);

    Raster& m_raster;
    int m_left;
    int m_top;
    int m_width;
    int m_height;
    DrawLog m_log;
};

// The colour of a palette code; unknown codes are black.
RGB paletteColour(int code);

// The table handed to the module in "LWXPanel". Its functions ignore a null area.
LWXPDrawFuncs* drawFunctions();

} // namespace quarn::host
