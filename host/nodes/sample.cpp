#include "host/nodes/sample.h"

#include <algorithm>
#include <cstdint>

namespace quarn::host {

namespace {

void copy3(const std::array<double, 3>& from, double (&to)[3]) {
    std::copy(from.begin(), from.end(), to);
}

thread_local SampleContext* t_current = nullptr;

} // namespace

CurrentSample::CurrentSample(SampleContext& context) : m_previous(t_current), m_errors(context) {
    t_current = &context;
}

bool CurrentSample::Errors::take(Message::Kind kind, const char* first, const char* second) {
    if (kind != Message::Kind::Error || m_context.failures == nullptr) {
        return false;
    }
    m_context.failed = true;
    m_context.failures->report(m_context.evaluating, first != nullptr ? first : "",
                               second != nullptr ? second : "");
    return true;
}

CurrentSample::~CurrentSample() {
    t_current = m_previous;
}

SampleContext* CurrentSample::get() {
    return t_current;
}

SampleContext* sampleOf(const LWNodalAccess* access) {
    if (access == nullptr || access->hostData == nullptr || access->hostData != t_current) {
        return nullptr;
    }
    return t_current;
}

LWPolID polygonHandle(LWItemID object, int index) {
    const std::uint64_t spread =
        static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(object)) *
            0x9E3779B97F4A7C15ull ^
        (static_cast<std::uint64_t>(static_cast<std::uint32_t>(index)) + 1) * 0xC2B2AE3D27D4EB4Full;
    return reinterpret_cast<LWPolID>(static_cast<std::uintptr_t>(spread | 1u));
}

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
    copy3(spot.geometricNormal.value_or(spot.normal), access.gNorm);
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
