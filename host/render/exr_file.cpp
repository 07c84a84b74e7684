#include "host/render/exr_file.h"

#include <OpenEXR/ImfRgbaFile.h>

#include <exception>
#include <stdexcept>

#include "host/io/whole_file.h"
#include "host/render/frame_encoding.h"

namespace quarn::host {

namespace {

[[noreturn]] void refuse(const std::string& what, const std::string& path,
                         const std::exception& fault) {
    throw std::runtime_error("cannot " + what + " '" + path + "': " + fault.what());
}

} // namespace

void writeExrFrame(const FrameImage& image, const std::string& path) {
    std::vector<Imf::Rgba> pixels(image.pixels.size());
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        const std::array<double, 3>& colour = image.marked[i] != 0 ? markedColour : image.pixels[i];
        pixels[i] = Imf::Rgba(static_cast<float>(colour[0]), static_cast<float>(colour[1]),
                              static_cast<float>(colour[2]), 1.0f);
    }
    io::PendingFile pending(path);
    try {
        {
            Imf::RgbaOutputFile file(pending.temporaryPath().c_str(), image.width, image.height,
                                     Imf::WRITE_RGB);
            file.setFrameBuffer(pixels.data(), 1, static_cast<std::size_t>(image.width));
            file.writePixels(image.height);
        }
        pending.commit();
    } catch (const std::exception& fault) {
        refuse("write the OpenEXR file", path, fault);
    }
}

FrameImage readExr(const std::string& path) {
    FrameImage image;
    try {
        Imf::RgbaInputFile file(path.c_str());
        const Imath::Box2i window = file.dataWindow();
        image.resize(window.max.x - window.min.x + 1, window.max.y - window.min.y + 1);
        std::vector<Imf::Rgba> pixels(static_cast<std::size_t>(image.width) *
                                      static_cast<std::size_t>(image.height));
        // The frame buffer is addressed by the data window's own coordinates.
        file.setFrameBuffer(pixels.data() - window.min.x -
                                static_cast<std::ptrdiff_t>(window.min.y) * image.width,
                            1, static_cast<std::size_t>(image.width));
        file.readPixels(window.min.y, window.max.y);
        for (std::size_t i = 0; i < pixels.size(); ++i) {
            image.pixels[i] = {pixels[i].r, pixels[i].g, pixels[i].b};
        }
    } catch (const std::exception& fault) {
        refuse("read the OpenEXR file", path, fault);
    }
    return image;
}

} // namespace quarn::host
