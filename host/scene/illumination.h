// How the scene's lights reach a spot: the illumination function of the nodal access record.
// A spot has nothing to occlude it here, so every light that faces it reaches it; shadows
// come with renders. docs/host.md gives the arithmetic.
#pragma once

#include <array>

#include "hostapi/lwnode.h"

namespace quarn::host {

struct SceneItem;

struct Illumination {
    bool reaches = false;
    // The way the light travels at the spot (from the light towards it), unit length.
    std::array<double, 3> direction{};
    // The light's colour at the spot: colour x intensity, with the kind's falloff.
    std::array<double, 3> colour{};
};

// What light delivers at position; nothing for an item that is not a light.
Illumination illuminationOf(const SceneItem& light, const std::array<double, 3>& position);

// A render's test of whether anything stands between a light and a spot; one per render
// thread (it may count its rays).
class ShadowTest {
public:
    virtual ~ShadowTest() = default;
    // Whether the light, arriving at position as lit describes, is blocked on its way.
    virtual bool blocked(const SceneItem& light, const std::array<double, 3>& position,
                         const Illumination& lit) = 0;
};

// What light delivers at position with shadows: illuminationOf, and nothing when the light
// casts shadows and shadows (when given) finds it blocked.
Illumination illuminationAt(const SceneItem& light, const std::array<double, 3>& position,
                            ShadowTest* shadows);

} // namespace quarn::host
