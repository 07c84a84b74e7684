// OpenEXR frames: linear light in half floats, the full range kept (a booster's colours above
// 1 survive for the compositor), through the OpenEXR library.
#pragma once

#include <string>

#include "host/render/film.h"

namespace quarn::host {

// Writes the frame as a half-float RGB OpenEXR file; failed pixels show in the marked colour,
// as in a PNG frame. Throws std::runtime_error naming the file and the fault.
void writeExrFrame(const FrameImage& image, const std::string& path);

// Reads the RGB channels of an OpenEXR file as a frame (no pixel marked); throws
// std::runtime_error naming the file.
FrameImage readExr(const std::string& path);

} // namespace quarn::host
