#include "host/panels/png_file.h"

#include <stdexcept>

#if defined(QUARN_HAVE_PNG)
#include <png.h>
#include <zlib.h>

#include <cstring>
#include <iterator>
#include <vector>

#include "host/io/whole_file.h"
#endif

namespace quarn::host {

#if defined(QUARN_HAVE_PNG)

namespace {

[[noreturn]] void fail(const char* what, const std::string& path, const png_image& image) {
    throw std::runtime_error(std::string("cannot ") + what + " PNG file '" + path +
                             "': " + image.message);
}

void appendWord(std::vector<std::uint8_t>& out, std::uint32_t word) {
    for (int shift = 24; shift >= 0; shift -= 8) {
        out.push_back(static_cast<std::uint8_t>(word >> shift));
    }
}

// The file with its sRGB chunk (which the simplified writer always puts into 8-bit files)
// replaced by a gamma of 1: linear values.
std::vector<std::uint8_t> markedLinear(const std::vector<std::uint8_t>& file) {
    constexpr std::size_t signature = 8;
    std::vector<std::uint8_t> out(file.begin(), file.begin() + signature);
    std::size_t at = signature;
    while (at + 12 <= file.size()) {
        const std::uint32_t length = static_cast<std::uint32_t>(file[at]) << 24 |
                                     static_cast<std::uint32_t>(file[at + 1]) << 16 |
                                     static_cast<std::uint32_t>(file[at + 2]) << 8 | file[at + 3];
        const std::size_t size = 12 + static_cast<std::size_t>(length);
        if (at + size > file.size()) {
            break;
        }
        if (std::memcmp(&file[at + 4], "sRGB", 4) == 0) {
            const std::uint8_t gamma[] = {'g', 'A', 'M', 'A', 0, 1, 0x86, 0xA0}; // 100000: 1.0
            appendWord(out, 4);
            out.insert(out.end(), std::begin(gamma), std::end(gamma));
            appendWord(out, static_cast<std::uint32_t>(crc32(0, gamma, sizeof gamma)));
        } else {
            out.insert(out.end(), file.begin() + static_cast<std::ptrdiff_t>(at),
                       file.begin() + static_cast<std::ptrdiff_t>(at + size));
        }
        at += size;
    }
    return out;
}

} // namespace

bool pngAvailable() {
    return true;
}

namespace {

// The record that writes the raster's 8-bit RGB pixels.
png_image rgbImageOf(const Raster& raster) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(raster.width());
    image.height = static_cast<png_uint_32>(raster.height());
    image.format = PNG_FORMAT_RGB;
    return image;
}

// The raster as the bytes of a PNG file; a failure is told as one to what of where.
std::vector<std::uint8_t> encoded(const Raster& raster, const char* what,
                                  const std::string& where) {
    png_image image = rgbImageOf(raster);
    png_alloc_size_t size = 0;
    if (png_image_write_to_memory(&image, nullptr, &size, 0, raster.pixels().data(), 0, nullptr) ==
        0) {
        fail(what, where, image);
    }
    std::vector<std::uint8_t> file(size);
    if (png_image_write_to_memory(&image, file.data(), &size, 0, raster.pixels().data(), 0,
                                  nullptr) == 0) {
        fail(what, where, image);
    }
    file.resize(size);
    return file;
}

} // namespace

// The simplified libpng interface reports failures through the image record and never jumps
// over our destructors.
void writePng(const Raster& raster, const std::string& path, PngValues values) {
    if (values == PngValues::Srgb) {
        png_image image = rgbImageOf(raster);
        io::PendingFile file(path);
        if (png_image_write_to_file(&image, file.temporaryPath().c_str(), 0, raster.pixels().data(),
                                    0, nullptr) == 0) {
            fail("write", path, image);
        }
        file.commit();
        return;
    }
    const std::vector<std::uint8_t> file = encoded(raster, "write", path);
    try {
        io::writeWholeFile(path, markedLinear(file));
    } catch (const std::runtime_error&) {
        throw std::runtime_error("cannot write PNG file '" + path + "'");
    }
}

std::vector<std::uint8_t> encodePng(const Raster& raster) {
    return encoded(raster, "encode", "in memory");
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

void writePng(const Raster&, const std::string& path, PngValues) {
    unavailable(path);
}

std::vector<std::uint8_t> encodePng(const Raster&) {
    unavailable("in memory");
}

Raster readPng(const std::string& path) {
    unavailable(path);
}

#endif

} // namespace quarn::host
