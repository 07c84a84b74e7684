// The film samples are shaded onto: weighted samples summed per pixel, and a mask of the pixels
// where a sample failed, kept apart from the colours so that a failure never blends into them.
//
// Threads: the renderer gives each render thread a film of one tile, which the thread resolves
// into its tile of the frame's image; every sample lands in memory of the thread's own.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "host/render/vector_math.h"

namespace quarn::host {

struct FrameImage {
    int width = 0;
    int height = 0;
    // Row by row from the top: linear colour, the weighted mean of the samples that did not
    // fail (black where none came through).
    std::vector<std::array<double, 3>> pixels;
    // 1 for pixels where a sample failed.
    std::vector<std::uint8_t> marked;

    // Makes the image width × height; the pixels keep their storage when the size is the same,
    // so frame after frame of one render takes no new memory.
    void resize(int newWidth, int newHeight);
    // Makes pixels of x0 to x1 and y0 to y1 (the last ones excluded) black and marked failed.
    void markFailed(int x0, int y0, int x1, int y1);
    // Copies the part of partWidth × partHeight from (x, y), which lies within this image, into
    // part.
    void crop(int x, int y, int partWidth, int partHeight, FrameImage& part) const;

    const std::array<double, 3>& at(int x, int y) const { return pixels[index(x, y)]; }
    bool isMarked(int x, int y) const { return marked[index(x, y)] != 0; }
    std::size_t index(int x, int y) const {
        return static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
               static_cast<std::size_t>(x);
    }
};

class Film {
public:
    Film(int width, int height);

    int width() const { return m_width; }
    int height() const { return m_height; }

    // Adds a sample of pixel (x, y) with its weight (above 0).
    void add(int x, int y, const math::Vec3& colour, double weight = 1.0);
    // Marks pixel (x, y): one of its samples failed. Its colour takes no part of that sample.
    void markFailed(int x, int y);
    // Forgets what pixels of x0 to x1 and y0 to y1 (the last ones excluded) were given, so a
    // tile can be shaded again from the start.
    void clear(int x0, int y0, int x1, int y1);

    // Writes the film's pixels from (0, 0) to (width, height), the last ones excluded, into
    // image from (atX, atY) on: each the weighted mean of its samples, and its mark. The part
    // lies within both.
    void resolve(int width, int height, FrameImage& image, int atX, int atY) const;
    // The frame: each pixel the weighted mean of its samples.
    FrameImage image() const;

private:
    std::size_t index(int x, int y) const {
        return static_cast<std::size_t>(y) * static_cast<std::size_t>(m_width) +
               static_cast<std::size_t>(x);
    }

    int m_width;
    int m_height;
    std::vector<math::Vec3> m_sums;
    std::vector<double> m_weights;
    std::vector<std::uint8_t> m_failed;
};

} // namespace quarn::host
