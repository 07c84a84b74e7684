// Where a pixel's samples look: N positions per pixel, stratified so that they cover the pixel
// evenly (N rows of strata, and about the square root of N columns, each sample jittered within
// its stratum), and the same for the same pixel whichever thread asks.
#pragma once

#include <array>
#include <cstdint>

namespace quarn::host {

class Sampler {
public:
    // samples from 1; seed picks another pattern of the same kind.
    explicit Sampler(int samples, std::uint32_t seed = 0);

    int samples() const { return m_samples; }

    // The position of sample index (0 to samples - 1) within pixel (x, y), each coordinate from
    // 0 (the pixel's left or top edge) to below 1. One sample looks through the pixel's centre.
    std::array<double, 2> position(int x, int y, int index) const;

private:
    int m_samples;
    int m_columns;
    int m_rows;
    std::uint32_t m_seed;
};

} // namespace quarn::host
