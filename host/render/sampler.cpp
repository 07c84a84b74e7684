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

// A permutation of 0 to count - 1 chosen by key: a bijection of the next power of two (xor,
// odd multiplication and xor-shift each are one), walked until it lands below count.
std::uint32_t permute(std::uint32_t index, std::uint32_t count, std::uint32_t key) {
    if (count <= 1) {
        return 0;
    }
    const std::uint32_t mask = std::bit_ceil(count) - 1;
    const int shift = std::max(1, static_cast<int>(std::bit_width(mask)) / 2);
    do {
        for (std::uint32_t round = 0; round < 3; ++round) {
            const std::uint32_t k = mix(key + round * 0x9e3779b9U);
            index = ((index ^ k) * (k | 1U)) & mask;
            index ^= index >> shift;
        }
    } while (index >= count);
    return index;
}

// From 0 to below 1.
double unitOf(std::uint32_t bits) {
    return static_cast<double>(bits >> 8) * (1.0 / 16777216.0);
}

} // namespace

Sampler::Sampler(int samples, std::uint32_t seed)
    : m_samples(std::max(1, samples)),
      m_columns(std::max(1, static_cast<int>(std::sqrt(static_cast<double>(m_samples))))),
      m_rows((m_samples + m_columns - 1) / m_columns), m_seed(seed) {}

std::array<double, 2> Sampler::position(int x, int y, int index) const {
    if (m_samples == 1) {
        return {0.5, 0.5};
    }
    // Correlated multi-jittering: the sample's row among N strata, its column among the
    // columns, and within its column a sub-stratum of its own.
    const std::uint32_t pixel = mix(static_cast<std::uint32_t>(x) * 0x9e3779b1U ^
                                    mix(static_cast<std::uint32_t>(y) ^ mix(m_seed)));
    const auto count = static_cast<std::uint32_t>(m_samples);
    const auto columns = static_cast<std::uint32_t>(m_columns);
    const auto rows = static_cast<std::uint32_t>(m_rows);
    const std::uint32_t s =
        permute(static_cast<std::uint32_t>(index) % count, count, pixel * 0x51633e2dU);
    const std::uint32_t column = permute(s % columns, columns, pixel * 0x68bc21ebU);
    const std::uint32_t row = permute(s / columns, rows, pixel * 0x02e5be93U);
    const double jitterX = unitOf(mix(s ^ (pixel * 0x967a889bU)));
    const double jitterY = unitOf(mix(s ^ (pixel * 0x368cc8b7U)));
    return {(column + (row + jitterX) / rows) / columns, (s + jitterY) / count};
}

} // namespace quarn::host
