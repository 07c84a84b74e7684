// The validator's random numbers: one stream per check, server and seed, the same on every
// machine. Only the raw 64-bit engine is used (its sequence is fixed by the language); the
// spreads over ranges are our own, since the standard distributions may differ between
// libraries.
#pragma once

#include <cstdint>
#include <iterator>
#include <random>
#include <string_view>

namespace quarn::host::validate {

class Random {
public:
    // A stream for one check of one server under one seed.
    Random(std::uint64_t seed, std::string_view check, std::string_view server);
    explicit Random(std::uint64_t seed) : m_engine(seed) {}

    std::uint64_t next() { return m_engine(); }
    // From low to high, both included.
    std::int64_t between(std::int64_t low, std::int64_t high);
    // In [0, 1).
    double unit();
    double real(double low, double high) { return low + (high - low) * unit(); }
    bool chance(double probability) { return unit() < probability; }
    template <class Container>
    const auto& pick(const Container& items) {
        return items[static_cast<std::size_t>(
            between(0, static_cast<std::int64_t>(std::size(items)) - 1))];
    }

private:
    std::mt19937_64 m_engine;
};

// A stable 64-bit hash of a text (FNV-1a), for seeding.
std::uint64_t hashText(std::string_view text);

} // namespace quarn::host::validate
