#include "host/panels/png_file.h"

#include <stdexcept>

#if defined(QUARN_HAVE_PNG)
#include <png.h>

#include <cstring>
#include <vector>
#endif

namespace quarn::host {

#if defined(QUARN_HAVE_PNG)

namespace {

[[noreturn]] void fail(const char* what, const std::string& path, const png_image& image) {
    throw std::runtime_error(std::string("cannot ") + what + " PNG file '" + path +
                             "': " + image.message);
}

} // namespace

bool pngAvailable() {
    return true;
}

// The simplified libpng interface reports failures through the image record and never jumps
// over our destructors.
void writePng(const Raster& raster, const std::string& path) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(raster.width());
    image.height = static_cast<png_uint_32>(raster.height());
    image.format = PNG_FORMAT_RGB;
    if (png_image_write_to_file(&image, path.c_str(), 0, raster.pixels().data(), 0, nullptr) == 0) {
        fail("write", path, image);
    }
}

Raster readPng(const std::string& path) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&image, path.c_str()) == 0) {
        fail("read", path, image);
    }
    image.format = PNG_FORMAT_RGB;
    std::vector<std::uint8_t> pixels;
    try {
        pixels.resize(PNG_IMAGE_SIZE(image));
    } catch (...) {
        png_image_free(&image);
        throw;
    }
    if (png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr) == 0) {
        png_image_free(&image);
        fail("read", path, image);
    }
    Raster raster(static_cast<int>(image.width), static_cast<int>(image.height));
    for (int y = 0; y < raster.height(); ++y) {
        for (int x = 0; x < raster.width(); ++x) {
            const std::size_t at =
                (static_cast<std::size_t>(y) * image.width + static_cast<std::size_t>(x)) * 3;
            raster.set(x, y, {pixels[at], pixels[at + 1], pixels[at + 2]});
        }
    }
    return raster;
}

#else

namespace {

[[noreturn]] void unavailable(const std::string& path) {
    throw std::runtime_error(
        "cannot handle PNG file '" + path +
        "': this build of the host has no PNG support (it is built without libpng)");
}

} // namespace

bool pngAvailable() {
    return false;
}

void writePng(const Raster&, const std::string& path) {
    unavailable(path);
}

Raster readPng(const std::string& path) {
    unavailable(path);
}

#endif

} // namespace quarn::host
