// OpenEXR frames: linear light in half floats, the full range kept (a booster's colours above
// 1 survive for the compositor), through the OpenEXR library.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "host/render/film.h"

namespace quarn::host {

// An image of linear RGB values, row by row from the top.
struct ExrImage {
    int width = 0;
    int height = 0;
    std::vector<std::array<float, 3>> pixels;
};

// Writes the frame as a half-float RGB OpenEXR file; failed pixels show in the marked colour,
// as in a PNG frame. Throws std::runtime_error naming the file and the fault.
void writeExrFrame(const FrameImage& image, const std::string& path);

// Reads the RGB channels of an OpenEXR file; throws std::runtime_error naming the file.
ExrImage readExr(const std::string& path);

} // namespace quarn::host
