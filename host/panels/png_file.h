// PNG files of rasters. Builds without libpng (the Windows build) refuse with a clear error.
#pragma once

#include <string>

#include "host/panels/raster.h"

namespace quarn::host {

// True when this build can write and read PNG files.
bool pngAvailable();

// Writes the raster as an 8-bit RGB PNG file; throws std::runtime_error naming the file and
// the fault.
void writePng(const Raster& raster, const std::string& path);

// Reads a PNG file into a raster (any PNG, converted to 8-bit RGB); throws like writePng.
Raster readPng(const std::string& path);

} // namespace quarn::host
