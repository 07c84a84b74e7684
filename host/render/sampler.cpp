#include "host/render/sampler.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace quarn::host {

namespace {

std::uint32_t mix(std::uint32_t value) {
    value ^= value >> 16;
    value *= 0x7feb352dU;
    value ^= value >> 15;
    value *= 0x846ca68bU;
    value ^= value >> 16;
    return value;
}

// The keys of a shuffle's three rounds, chosen by key.
std::array<std::uint32_t, 3> roundKeys(std::uint32_t key) {
    std::array<std::uint32_t, 3> keys{};
    for (std::uint32_t round = 0; round < 3; ++round) {
        keys[round] = mix(key + round * 0x9e3779b9U);
    }
    return keys;
}

// From 0 to below 1.
double unitOf(std::uint32_t bits) {
    return static_cast<double>(bits >> 8) * (1.0 / 16777216.0);
}

} // namespace

Sampler::Shuffle Sampler::shuffleOf(std::uint32_t count) {
    Shuffle shuffle;
    shuffle.count = count;
    if (count > 1) {
        shuffle.mask = std::bit_ceil(count) - 1;
        shuffle.shift = std::max(1, static_cast<int>(std::bit_width(shuffle.mask)) / 2);
    }
    return shuffle;
}

// A permutation of 0 to count - 1 chosen by its keys: a bijection of the next power of two
// (xor, odd multiplication and xor-shift each are one), walked until it lands below count.
std::uint32_t Sampler::permute(std::uint32_t index, const Shuffle& shuffle,
                               const std::array<std::uint32_t, 3>& keys) {
    if (shuffle.count <= 1) {
        return 0;
    }
    do {
        for (const std::uint32_t k : keys) {
            index = ((index ^ k) * (k | 1U)) & shuffle.mask;
            index ^= index >> shuffle.shift;
        }
    } while (index >= shuffle.count);
    return index;
}

Sampler::Sampler(int samples, std::uint32_t seed)
    : m_samples(std::max(1, samples)),
      m_columns(std::max(1, static_cast<int>(std::sqrt(static_cast<double>(m_samples))))),
      m_rows((m_samples + m_columns - 1) / m_columns), m_seedHash(mix(seed)),
      m_sampleShuffle(shuffleOf(static_cast<std::uint32_t>(m_samples))),
      m_columnShuffle(shuffleOf(static_cast<std::uint32_t>(m_columns))),
      m_rowShuffle(shuffleOf(static_cast<std::uint32_t>(m_rows))) {}

Sampler::Pixel Sampler::pixel(int x, int y) const {
    Pixel pixel;
    if (m_samples == 1) {
        return pixel;
    }
    pixel.hash = mix(static_cast<std::uint32_t>(x) * 0x9e3779b1U ^
                     mix(static_cast<std::uint32_t>(y) ^ m_seedHash));
    pixel.samples = roundKeys(pixel.hash * 0x51633e2dU);
    pixel.columns = roundKeys(pixel.hash * 0x68bc21ebU);
    pixel.rows = roundKeys(pixel.hash * 0x02e5be93U);
    return pixel;
}

std::array<double, 2> Sampler::position(const Pixel& pixel, int index) const {
    if (m_samples == 1) {
        return {0.5, 0.5};
    }
    // Correlated multi-jittering: the sample's row among N strata, its column among the
    // columns, and within its column a sub-stratum of its own.
    const auto count = static_cast<std::uint32_t>(m_samples);
    const auto columns = static_cast<std::uint32_t>(m_columns);
    const auto rows = static_cast<std::uint32_t>(m_rows);
    const std::uint32_t s =
        permute(static_cast<std::uint32_t>(index) % count, m_sampleShuffle, pixel.samples);
    const std::uint32_t column = permute(s % columns, m_columnShuffle, pixel.columns);
    const std::uint32_t row = permute(s / columns, m_rowShuffle, pixel.rows);
    const double jitterX = unitOf(mix(s ^ (pixel.hash * 0x967a889bU)));
    const double jitterY = unitOf(mix(s ^ (pixel.hash * 0x368cc8b7U)));
    return {(column + (row + jitterX) / rows) / columns, (s + jitterY) / count};
}

} // namespace quarn::host
