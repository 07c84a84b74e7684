// The render data of one shaded spot as tests, quarnhost and the renderer describe it, and the
// nodal access record the host builds from it.
#pragma once

#include <array>
#include <vector>

#include "hostapi/lwnode.h"

namespace quarn::host {

class NodeInput;

// The host's own context of one sample, carried in the access record's hostData. One per
// thread and sample, so nothing in it is shared.
struct SampleContext {
    // When set, every input a node evaluates is appended, in order.
    std::vector<const NodeInput*>* trace = nullptr;
};

struct Spot {
    int thread = 0;
    int bounces = 0;
    LWItemID raySource = nullptr;
    LWItemID object = nullptr;
    LWPolID polygon = nullptr;
    int polygonIndex = 0;
    std::array<double, 3> position{};
    std::array<double, 3> normal{0.0, 0.0, 1.0};
    std::array<double, 3> objectPosition{};
    std::array<double, 3> rayDirection{0.0, 0.0, -1.0};
    double rayLength = 1.0;
    double spotSize = 0.001;
    double time = 0.0;
    LWIlluminateFunc* illuminate = nullptr;
};

// The host's handle of the polygon with that index on object: the same for the same polygon,
// never null, and different for different polygons (a spread of both into one word).
LWPolID polygonHandle(LWItemID object, int index);

// The access record of a spot; the geometric normal is the normal. context may be null.
LWNodalAccess makeAccess(const Spot& spot, SampleContext* context = nullptr);

} // namespace quarn::host
