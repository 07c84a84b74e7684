// PNG files of rasters. Builds without libpng (the Windows build) refuse with a clear error.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/panels/raster.h"

namespace quarn::host {

// True when this build can write and read PNG files.
bool pngAvailable();

// What the raster's 8-bit values are: encoded for display through the sRGB transfer (the file
// is marked sRGB), or linear light (marked with a gamma of 1, so viewers brighten it).
enum class PngValues { Srgb, Linear };

// Writes the raster as an 8-bit RGB PNG file; throws std::runtime_error naming the file and
// the fault.
void writePng(const Raster& raster, const std::string& path, PngValues values = PngValues::Srgb);

// The PNG file writePng writes (display values, marked sRGB), in memory; throws
// std::runtime_error naming the fault.
std::vector<std::uint8_t> encodePng(const Raster& raster);

// Reads a PNG file into a raster (any PNG, converted to 8-bit RGB); throws like writePng.
Raster readPng(const std::string& path);

} // namespace quarn::host
