// Three components: x, y, z, or red, green, blue for colours.
#pragma once

namespace plx {

template <class T>
struct Vector3 {
    T x{};
    T y{};
    T z{};

    constexpr Vector3() = default;
    constexpr explicit Vector3(T all) : x(all), y(all), z(all) {}
    constexpr Vector3(T first, T second, T third) : x(first), y(second), z(third) {}

    constexpr bool operator==(const Vector3&) const = default;
};

} // namespace plx
