#include "host/validate/child/random.h"

namespace quarn::host::validate {

std::uint64_t hashText(std::string_view text) {
    std::uint64_t hash = 0xcbf29ce484222325ULL;
    for (const char c : text) {
        hash = (hash ^ static_cast<unsigned char>(c)) * 0x100000001b3ULL;
    }
    return hash;
}

namespace {

// Spreads neighbouring seeds apart (splitmix64's finaliser).
std::uint64_t mix(std::uint64_t value) {
    value = (value ^ (value >> 30)) * 0xbf58476d1ce4e5b9ULL;
    value = (value ^ (value >> 27)) * 0x94d049bb133111ebULL;
    return value ^ (value >> 31);
}

} // namespace

Random::Random(std::uint64_t seed, std::string_view check, std::string_view server)
    : m_engine(mix(seed ^ mix(hashText(check) ^ mix(hashText(server))))) {}

std::int64_t Random::between(std::int64_t low, std::int64_t high) {
    if (high <= low) {
        return low;
    }
    const std::uint64_t span = static_cast<std::uint64_t>(high) - static_cast<std::uint64_t>(low);
    if (span == UINT64_MAX) {
        return static_cast<std::int64_t>(next());
    }
    // Rejection keeps the spread even.
    const std::uint64_t range = span + 1;
    const std::uint64_t limit = UINT64_MAX - UINT64_MAX % range;
    std::uint64_t value = next();
    while (value >= limit) {
        value = next();
    }
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(low) + value % range);
}

double Random::unit() {
    return static_cast<double>(next() >> 11) * 0x1.0p-53;
}

} // namespace quarn::host::validate
