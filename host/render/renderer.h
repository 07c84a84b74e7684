// The host's renderer: the scene's objects as meshes in an Embree scene, their surfaces built
// into the node graph, and frames rendered in tiles shared by the scene's render threads.
// Camera rays, shadow rays for the illumination function, reflection and refraction rays up
// to the scene's recursion limit; docs/host.md ("Render") gives the shading.
//
// Threads: made and asked for frames on the interface thread; a frame is shaded on the render
// threads of its RenderPass.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/render/failure_log.h"
#include "hostapi/lwscene.h"

namespace quarn::host {

class Host;
class LoadedModule;
class Node;
class RenderPass;
class SurfaceNetwork;
struct SceneItem;

struct FrameImage {
    int width = 0;
    int height = 0;
    // Row by row from the top, linear colour.
    std::vector<std::array<double, 3>> pixels;
    // Pixels whose shading failed; drawn in the marking colour.
    std::vector<std::uint8_t> marked;

    const std::array<double, 3>& at(int x, int y) const {
        return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                      static_cast<std::size_t>(x)];
    }
};

// What the renderer counted over every frame it rendered.
struct RenderCounts {
    std::uint64_t cameraRays = 0;
    std::uint64_t secondaryRays = 0; // reflection and refraction
    std::uint64_t shadowRays = 0;
    std::uint64_t spots = 0; // surfaces shaded
    // By node ordinal and input ordinal (NodeGraph), summed over threads.
    std::vector<std::uint64_t> nodeEvaluations;
    std::vector<std::uint64_t> inputEvaluations;
};

// The colour of a pixel whose shading failed, and of rays that leave the scene.
inline constexpr std::array<double, 3> markedColour{1.0, 0.0, 1.0};
inline constexpr std::array<double, 3> backgroundColour{0.05, 0.05, 0.08};

class Renderer {
public:
    // Reads the objects' meshes and builds every surface the scene describes with module's
    // nodes. Throws MeshError, SurfaceError or RayTracingError with a message naming the file.
    Renderer(Host& host, const LoadedModule& module);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Renders the frame the pass is at (the caller moved it there) at the given size; progress
    // (when set) hears the fraction done, from the render threads, one call at a time.
    FrameImage renderFrame(const RenderPass& pass, int width, int height,
                           const std::function<void(double)>& progress = {});

    const std::vector<std::unique_ptr<SurfaceNetwork>>& surfaces() const { return m_surfaces; }
    const RenderCounts& counts() const { return m_counts; }
    FailureLog& failures() { return m_failures; }
    const FailureLog& failures() const { return m_failures; }

private:
    struct Geometry;
    class Frame;

    Host& m_host;
    std::unique_ptr<Geometry> m_geometry;
    std::vector<std::unique_ptr<SurfaceNetwork>> m_surfaces;
    // By object, in the scene's order: the network that shades it, or null.
    std::vector<const SurfaceNetwork*> m_shaders;
    RenderCounts m_counts;
    FailureLog m_failures;
};

} // namespace quarn::host
