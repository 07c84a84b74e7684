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

    // What the positions of one pixel's samples share, worked out once for all of them: a
    // render asks for every sample of a pixel in turn.
    struct Pixel {
        std::uint32_t hash = 0;
        // The round keys of the three shuffles: of the samples, of the columns, of the rows.
        std::array<std::uint32_t, 3> samples{};
        std::array<std::uint32_t, 3> columns{};
        std::array<std::uint32_t, 3> rows{};
    };
    Pixel pixel(int x, int y) const;

    // The position of sample index (0 to samples - 1) within the pixel, each coordinate from
    // 0 (the pixel's left or top edge) to below 1. One sample looks through the pixel's centre.
    std::array<double, 2> position(const Pixel& pixel, int index) const;
    std::array<double, 2> position(int x, int y, int index) const {
        return position(pixel(x, y), index);
    }

private:
    // A shuffle of 0 to count - 1: the mask of the next power of two and the shift its rounds
    // use.
    struct Shuffle {
        std::uint32_t count = 1;
        std::uint32_t mask = 0;
        int shift = 1;
    };
    static Shuffle shuffleOf(std::uint32_t count);
    static std::uint32_t permute(std::uint32_t index, const Shuffle& shuffle,
                                 const std::array<std::uint32_t, 3>& keys);

    int m_samples;
    int m_columns;
    int m_rows;
    std::uint32_t m_seedHash;
    Shuffle m_sampleShuffle;
    Shuffle m_columnShuffle;
    Shuffle m_rowShuffle;
};

} // namespace quarn::host
