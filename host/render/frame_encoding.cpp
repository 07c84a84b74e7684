#include "host/render/frame_encoding.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "host/panels/png_file.h"

namespace quarn::host {

namespace {

std::uint8_t toByte(double value) {
    if (!(value > 0.0)) {
        return 0;
    }
    return static_cast<std::uint8_t>(std::lround(std::min(value, 1.0) * 255.0));
}

} // namespace

double srgbEncode(double linear) {
    if (!(linear > 0.0031308)) {
        return 12.92 * linear;
    }
    return 1.055 * std::pow(linear, 1.0 / 2.4) - 0.055;
}

Raster encodeFrame(const FrameImage& image, FrameEncoding encoding) {
    Raster raster(image.width, image.height);
    const RGB marked{toByte(markedColour[0]), toByte(markedColour[1]), toByte(markedColour[2])};
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            if (image.isMarked(x, y)) {
                raster.set(x, y, marked);
                continue;
            }
            const auto& colour = image.at(x, y);
            const auto channel = [&](std::size_t c) {
                return toByte(encoding == FrameEncoding::Linear ? colour[c]
                                                                : srgbEncode(colour[c]));
            };
            raster.set(x, y, {channel(0), channel(1), channel(2)});
        }
    }
    return raster;
}

void writeFrame(const FrameImage& image, const std::string& path, FrameEncoding encoding) {
    writePng(encodeFrame(image, encoding), path,
             encoding == FrameEncoding::Linear ? PngValues::Linear : PngValues::Srgb);
}

} // namespace quarn::host
