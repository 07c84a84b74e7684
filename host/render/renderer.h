// The host's renderer: the scene's objects as meshes in an Embree scene, their surfaces built
// into the node graph, and frames shaded by its parts: the camera makes the rays for the
// sampler's positions in each pixel, the integrator follows each ray, the film takes the
// samples, and the pass's render threads share the frame's tiles.
//
// Threads: made and asked for frames on the interface thread; a frame is shaded on the render
// threads of its RenderPass.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/render/failure_log.h"
#include "host/render/film.h"
#include "host/render/integrator.h"
#include "host/render/sampler.h"

namespace quarn::host {

class LoadedModule;
class NodeGraph;
class RayScene;
class RenderPass;
class Scene;
class SurfaceNetwork;

// What the renderer counted over every frame it rendered.
struct RenderCounts {
    std::uint64_t cameraRays = 0;
    std::uint64_t secondaryRays = 0; // reflection and refraction
    std::uint64_t shadowRays = 0;
    std::uint64_t spots = 0; // surfaces shaded
    // By node ordinal and input ordinal (NodeGraph), summed over threads.
    std::vector<std::uint64_t> nodeEvaluations;
    std::vector<std::uint64_t> inputEvaluations;
    // By node ordinal: evaluations that asked none of the node's connected inputs.
    std::vector<std::uint64_t> nodeAnsweredAlone;
    // By node ordinal, for frames that timed their nodes: the time of the node's own work,
    // what it asked of the nodes upstream left out, summed over threads.
    std::vector<std::uint64_t> nodeNanoseconds;
    std::vector<std::uint64_t> nodeTimedEvaluations;
};

// One sample of one pixel as the frame shades it, with every evaluation its nodes asked for.
struct SampleTrace {
    math::Vec3 colour{};
    // A node or the surface failed: the frame leaves the sample out of the pixel.
    bool failed = false;
    std::vector<TracedEvaluation> evaluations;
};

// A part of the frame: its top left pixel and its size. A width of 0 stands for the whole frame.
struct PixelRegion {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// One frame to shade: its size, the samples of each pixel (from 1), and the part of it to shade.
struct FrameRequest {
    int width = 0;
    int height = 0;
    int samples = 1;
    PixelRegion region;
    // Asks the frame to stop: read before each tile; the frame is then abandoned.
    const std::atomic<bool>* stop = nullptr;
    // Times the node evaluations of some pixels' samples (RenderCounts::nodeNanoseconds), at a
    // small cost per evaluation of those.
    bool timeNodes = false;
};

// A frame abandoned because its request asked to stop.
class RenderStopped : public std::runtime_error {
public:
    RenderStopped() : std::runtime_error("the render was stopped") {}
};

// The region a request shades, the whole frame when it names none; throws std::out_of_range
// for one that does not lie within the frame.
PixelRegion shadedRegion(const FrameRequest& request);

class Renderer {
public:
    // Reads the objects' meshes and builds every surface the scene describes with module's
    // nodes into nodes. Throws MeshError, SurfaceError or RayTracingError with a message naming
    // the file. The renderer reads the scene as it is at each frame.
    Renderer(const Scene& scene, NodeGraph& nodes, const LoadedModule& module);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Renders the frame the pass is at (the caller moved it there), or only the request's
    // region of it: the image is then the region's size, with the pixels the whole frame has
    // there. Throws RenderStopped when the request's stop is set, once the threads are done.
    // Progress (when set) hears the fraction done, from the render threads, one call at a time. The
    // image stays the renderer's and is valid until the next frame is rendered.
    const FrameImage& renderFrame(const RenderPass& pass, const FrameRequest& request,
                                  const std::function<void(double)>& progress = {});

    // Shades sample index (from 0) of pixel (x, y) of the frame the pass is at, as renderFrame
    // does there, on the interface thread; throws std::out_of_range for a pixel or sample
    // outside the request. The film is left alone.
    SampleTrace traceSample(const RenderPass& pass, const FrameRequest& request, int x, int y,
                            int index);

    const std::vector<std::unique_ptr<SurfaceNetwork>>& surfaces() const { return m_surfaces; }
    const RenderCounts& counts() const { return m_counts; }
    FailureLog& failures() { return m_failures; }
    const FailureLog& failures() const { return m_failures; }
    // What the surfaces' nodes did not take of their settings, with the file and line.
    const std::vector<std::string>& warnings() const { return m_warnings; }

private:
    struct FrameSetup;
    struct ThreadWork;
    // What every sample of the frame the pass is at shares; null without a camera.
    std::unique_ptr<FrameSetup> setUp(const RenderPass& pass, int width, int height, int samples);
    // The colour of one sample of pixel (x, y), whose pattern is pixel; the state's sample is
    // marked failed when it failed.
    static math::Vec3 shadeSample(const FrameSetup& frame, TraceState& state, int x, int y,
                                  const Sampler::Pixel& pixel, int index);
    void collect(const std::vector<std::unique_ptr<ThreadWork>>& works);

    const Scene& m_scene;
    NodeGraph& m_nodes;
    std::vector<std::unique_ptr<SurfaceNetwork>> m_surfaces;
    std::vector<RenderObject> m_objects;
    std::unique_ptr<RayScene> m_rays;
    FrameImage m_image;
    FrameImage m_regionImage; // the part of m_image a region asked for
    RenderCounts m_counts;
    FailureLog m_failures;
    std::vector<std::string> m_warnings;
};

} // namespace quarn::host
