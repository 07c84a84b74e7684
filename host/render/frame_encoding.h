// A frame as its file shows it: linear light encoded for display through the sRGB transfer
// (the file marked sRGB), or the linear values themselves (the file marked with a gamma of 1).
// Each channel is limited to 0 to 1, scaled to 255 and rounded; failed pixels show in
// markedColour.
#pragma once

#include <array>
#include <string>

#include "host/panels/raster.h"
#include "host/render/film.h"

namespace quarn::host {

enum class FrameEncoding { Display, Linear };
// The file a frame is written to: an 8-bit PNG of its encoding, or linear half-float OpenEXR.
enum class FrameFormat { Png, Exr };

// The colour a written frame shows where a pixel's shading failed.
inline constexpr std::array<double, 3> markedColour{1.0, 0.0, 1.0};

// The sRGB transfer of one linear channel (not limited).
double srgbEncode(double linear);

Raster encodeFrame(const FrameImage& image, FrameEncoding encoding);

// Writes the frame as an 8-bit PNG file marked for its encoding; throws std::runtime_error
// naming the file.
void writeFrame(const FrameImage& image, const std::string& path, FrameEncoding encoding);

} // namespace quarn::host
