// Follows one ray through the scene: what it meets shaded through the surface's network, lit by
// the lights (with shadow rays), and reflection and refraction rays traced on to the scene's
// recursion limit; docs/host.md ("From the surface to the pixel") gives the arithmetic.
//
// Threads: one integrator serves a frame on every render thread at once; each thread hands in
// its own TraceState, and nothing else it touches changes.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "host/nodes/sample.h"
#include "host/render/camera.h"
#include "host/render/vector_math.h"
#include "host/scene/illumination.h"

namespace quarn::host {

class FailureSink;
class FailureLog;
class RayScene;
class SurfaceNetwork;
struct Mesh;
struct RayHit;
struct SceneItem;

// Rays leave the scene to this colour.
inline constexpr math::Vec3 backgroundColour{0.05, 0.05, 0.08};

// An object as the renderer holds it: the item, its mesh in world space, and the network that
// shades it (null: the host's plain grey).
struct RenderObject {
    const SceneItem* item = nullptr;
    std::unique_ptr<Mesh> mesh;
    const SurfaceNetwork* shader = nullptr;
};

struct RayCounts {
    std::uint64_t camera = 0;
    std::uint64_t secondary = 0; // reflection and refraction
    std::uint64_t shadow = 0;
    std::uint64_t spots = 0; // surfaces shaded
};

// What one render thread carries down to every access record it makes: its number, its
// sample context (counts, failures, shadows), and what it counted.
class TraceState final : public ShadowTest {
public:
    // nodeOrdinals and inputOrdinals size the evaluation counts (NodeGraph); failures (when set)
    // takes what modules report; timeNodes also times each node's evaluations.
    TraceState(int thread, const RayScene& rays, std::size_t nodeOrdinals,
               std::size_t inputOrdinals, FailureSink* failures, bool timeNodes = false);
    TraceState(const TraceState&) = delete;
    TraceState& operator=(const TraceState&) = delete;

    int thread() const { return m_thread; }
    SampleContext& sample() { return m_sample; }
    const EvaluationCounts& evaluations() const { return m_evaluations; }
    // Times the nodes of the samples shaded from now on (when timeNodes was given), or not.
    void setTiming(bool on) { m_evaluations.timing = on; }
    RayCounts& rays() { return m_rays; }
    const RayCounts& rays() const { return m_rays; }

    // Shadow rays from position leave from position; from the surface being shaded, they leave
    // from its hit's shadow origin.
    bool blocked(const SceneItem& light, const std::array<double, 3>& position,
                 const Illumination& lit) override;

    // The surface being shaded, while a Shading lives: shadow rays asked for at its position
    // leave from its shadow origin. The one before comes back when it ends (after a bounce).
    class Shading {
    public:
        Shading(TraceState& state, const RayHit& hit);
        ~Shading();
        Shading(const Shading&) = delete;
        Shading& operator=(const Shading&) = delete;

    private:
        TraceState& m_state;
        const RayHit* m_before;
    };

private:
    int m_thread;
    const RayHit* m_shading = nullptr;
    const RayScene& m_scene;
    EvaluationCounts m_evaluations;
    RayCounts m_rays;
    SampleContext m_sample;
};

class Integrator {
public:
    // Everything a frame's rays see: the scene's rays and objects (by the RayScene's mesh
    // index), its lights, the deepest bounce, the frame's time, and the spot angle (the angle a
    // sample spans; a spot's size is its distance times this), and the illumination function
    // of the access records. Failures of the host's own (a colour that is not a number) go to
    // failures.
    Integrator(const RayScene& rays, std::span<const RenderObject> objects,
               std::span<const std::unique_ptr<SceneItem>> lights, int recursionLimit, double time,
               double spotAngle, LWIlluminateFunc* illuminate, FailureLog& failures);

    // The colour seen along a camera ray from source (the camera). The state's sample is marked
    // failed when a node or the surface failed on the way.
    math::Vec3 trace(TraceState& state, const Ray& ray, LWItemID source) const;

private:
    math::Vec3 follow(TraceState& state, const Ray& ray, int bounces, LWItemID source) const;
    // Builds the spot, asks the surface's network, lights it (lighting.h) and follows its
    // reflection and refraction.
    math::Vec3 shade(TraceState& state, const RayHit& hit, const math::Vec3& direction, int bounces,
                     LWItemID source) const;
    // The spot the access record of a hit describes.
    Spot spotAt(const TraceState& state, const RayHit& hit, const math::Vec3& direction,
                int bounces, LWItemID source) const;
    // A colour that is not a number fails the sample and stands black.
    math::Vec3 checked(TraceState& state, const SurfaceNetwork* network,
                       const math::Vec3& colour) const;

    const RayScene& m_rays;
    std::span<const RenderObject> m_objects;
    std::span<const std::unique_ptr<SceneItem>> m_lights;
    int m_recursionLimit;
    double m_time;
    double m_spotAngle;
    LWIlluminateFunc* m_illuminate;
    FailureLog& m_failures;
};

} // namespace quarn::host
