#include "host/nodes/sample.h"

#include <algorithm>

namespace quarn::host {

namespace {

void copy3(const std::array<double, 3>& from, double (&to)[3]) {
    std::copy(from.begin(), from.end(), to);
}

} // namespace

LWNodalAccess makeAccess(const Spot& spot, SampleContext* context) {
    LWNodalAccess access{};
    access.sampleThread = spot.thread;
    access.bounces = spot.bounces;
    access.sourceID = spot.raySource;
    access.objectID = spot.object;
    access.polygon = spot.polygon;
    access.polygonIndex = spot.polygonIndex;
    copy3(spot.position, access.wPos);
    copy3(spot.normal, access.wNorm);
    copy3(spot.normal, access.gNorm);
    copy3(spot.objectPosition, access.oPos);
    copy3(spot.rayDirection, access.rayDir);
    access.rayLength = spot.rayLength;
    access.spotSize = spot.spotSize;
    access.time = spot.time;
    access.illuminate = spot.illuminate;
    access.hostData = context;
    return access;
}

} // namespace quarn::host
