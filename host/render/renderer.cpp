#include "host/render/renderer.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <stdexcept>
#include <string>

#include "host/nodes/node_graph.h"
#include "host/render/camera.h"
#include "host/render/mesh.h"
#include "host/render/ray_scene.h"
#include "host/render/render_pass.h"
#include "host/render/render_threads.h"
#include "host/render/sampler.h"
#include "host/render/surface_network.h"
#include "host/scene/scene.h"

namespace quarn::host {

namespace {

// Small enough that, at the end of a frame, no thread waits long for another's last tile.
constexpr int tileSize = 8;
// A frame that times its nodes times the samples of every so many pixels: enough to tell the
// nodes apart, at a fraction of the clock's cost.
constexpr int timedPixelEvery = 8;

bool stopAsked(const FrameRequest& request) {
    return request.stop != nullptr && request.stop->load(std::memory_order_relaxed);
}

void add(std::vector<std::uint64_t>& total, const std::vector<std::uint64_t>& more) {
    if (total.size() < more.size()) {
        total.resize(more.size(), 0);
    }
    for (std::size_t i = 0; i < more.size(); ++i) {
        total[i] += more[i];
    }
}

} // namespace

Renderer::Renderer(const Scene& scene, NodeGraph& nodes, const LoadedModule& module)
    : m_scene(scene), m_nodes(nodes) {
    const std::string source = scene.filename().empty() ? "scene" : scene.filename();
    for (const SurfaceDescription& surface : scene.surfaces()) {
        m_surfaces.push_back(std::make_unique<SurfaceNetwork>(nodes, module, surface, source));
        const auto& unread = m_surfaces.back()->warnings();
        m_warnings.insert(m_warnings.end(), unread.begin(), unread.end());
    }
    std::vector<const Mesh*> meshes;
    for (const auto& item : scene.items(LWI_OBJECT)) {
        RenderObject object;
        object.item = item.get();
        object.mesh = std::make_unique<Mesh>(meshOf(*item));
        for (const auto& network : m_surfaces) {
            if (network->name() == item->surface) {
                object.shader = network.get();
            }
        }
        meshes.push_back(object.mesh.get());
        m_objects.push_back(std::move(object));
    }
    m_rays = std::make_unique<RayScene>(meshes);
}

Renderer::~Renderer() = default;

struct Renderer::FrameSetup {
    FrameSetup(Renderer& renderer, const SceneItem& cameraItem, int width, int height, int samples,
               int recursionLimit)
        : camera(cameraItem, width, height), sampler(samples),
          // Each sample covers its share of the pixel: a spot of that size.
          integrator(*renderer.m_rays, renderer.m_objects, renderer.m_scene.items(LWI_LIGHT),
                     recursionLimit, renderer.m_scene.time(),
                     camera.pixelAngle() / std::sqrt(static_cast<double>(sampler.samples())),
                     renderer.m_scene.illuminationFunction(), renderer.m_failures) {}

    Camera camera;
    Sampler sampler;
    Integrator integrator;
};

// What one render thread shades with: its sample state and a film of one tile. Built on the thread
// itself, so that its memory comes from the thread's own part of the heap, and a cache line
// apart from the other threads' work, so that no two threads write one line of memory.
struct alignas(64) Renderer::ThreadWork {
    ThreadWork(int thread, Renderer& renderer, bool timeNodes)
        : state(thread, *renderer.m_rays, renderer.m_nodes.nodeOrdinals(),
                renderer.m_nodes.inputOrdinals(), &renderer.m_failures, timeNodes),
          film(tileSize, tileSize) {}

    TraceState state;
    Film film;
};

std::unique_ptr<Renderer::FrameSetup> Renderer::setUp(const RenderPass& pass, int width, int height,
                                                      int samples) {
    const SceneItem* cameraItem = m_scene.find(m_scene.renderCamera(m_scene.time()));
    if (cameraItem == nullptr) {
        return nullptr;
    }
    return std::make_unique<FrameSetup>(*this, *cameraItem, width, height, samples,
                                        pass.recursionLimit());
}

math::Vec3 Renderer::shadeSample(const FrameSetup& frame, TraceState& state, int x, int y,
                                 const Sampler::Pixel& pixel, int index) {
    const auto [dx, dy] = frame.sampler.position(pixel, index);
    state.sample().failed = false;
    return frame.integrator.trace(state, frame.camera.ray(x + dx, y + dy), frame.camera.id());
}

const FrameImage& Renderer::renderFrame(const RenderPass& pass, const FrameRequest& request,
                                        const std::function<void(double)>& progress) {
    const int width = std::max(1, request.width);
    const int height = std::max(1, request.height);
    const PixelRegion area = shadedRegion(request);
    // The image is kept from frame to frame: every tile resolves its pixels into it, so a frame
    // allocates and fills nothing serially.
    m_image.resize(width, height);
    FrameImage& image = m_image;
    const std::unique_ptr<FrameSetup> frame = setUp(pass, width, height, request.samples);
    if (frame == nullptr) {
        m_failures.report(std::string("scene"), "The scene has no camera to render from.", "");
        std::fill(image.pixels.begin(), image.pixels.end(), math::Vec3{});
        std::fill(image.marked.begin(), image.marked.end(), std::uint8_t{0});
        return image;
    }
    const int samples = frame->sampler.samples();

    RenderThreads& threads = pass.renderThreads();
    // Made by each thread as it takes its first tile; a thread that took none has none.
    std::vector<std::unique_ptr<ThreadWork>> works(static_cast<std::size_t>(threads.count()));
    // The tiles cover the region from its corner, so a region's pixels are shaded as in the
    // whole frame (the sampler is seeded per pixel, not per tile). They are handed out column
    // by column: tiles shaded at the same time lie one above the other, so their rows of the
    // image never share a cache line.
    const int down = (area.height + tileSize - 1) / tileSize;
    const int tiles = down * ((area.width + tileSize - 1) / tileSize);
    // A tile's pixels: x0 to x1 and y0 to y1, the last ones excluded.
    struct TileBounds {
        int x0, y0, x1, y1;
    };
    auto boundsOf = [&](int tile) {
        const int x0 = area.x + (tile / down) * tileSize;
        const int y0 = area.y + (tile % down) * tileSize;
        return TileBounds{x0, y0, std::min(x0 + tileSize, area.x + area.width),
                          std::min(y0 + tileSize, area.y + area.height)};
    };
    auto shadeTile = [&](int thread, int tile) {
        if (stopAsked(request)) {
            return;
        }
        std::unique_ptr<ThreadWork>& work = works[static_cast<std::size_t>(thread)];
        if (work == nullptr) {
            work = std::make_unique<ThreadWork>(thread, *this, request.timeNodes);
        }
        TraceState& state = work->state;
        Film& film = work->film;
        const CurrentSample current(state.sample());
        const auto [x0, y0, x1, y1] = boundsOf(tile);
        film.clear(0, 0, tileSize, tileSize);
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                const Sampler::Pixel pixel = frame->sampler.pixel(x, y);
                if (request.timeNodes) {
                    state.setTiming((x + y * 3) % timedPixelEvery == 0);
                }
                for (int index = 0; index < samples; ++index) {
                    const math::Vec3 colour = shadeSample(*frame, state, x, y, pixel, index);
                    if (state.sample().failed) {
                        film.markFailed(x - x0, y - y0);
                    } else {
                        film.add(x - x0, y - y0, colour);
                    }
                }
            }
        }
        film.resolve(x1 - x0, y1 - y0, image, x0, y0);
    };
    std::mutex progressMutex;
    int done = 0;
    auto tileDone = [&] {
        if (progress) {
            std::lock_guard lock(progressMutex);
            progress(static_cast<double>(++done) / tiles);
        }
    };
    // Nothing may leave a render thread: what the host itself fails at (memory) is reported,
    // and the tile is shaded again.
    const std::vector<int> lost = shadeTiles(
        threads, tiles, shadeTile,
        [this](const std::string& error) {
            m_failures.report(std::string("render thread"), error, "");
        },
        tileDone);
    // A lost tile stands failed in the image, never as the frame before it.
    for (const int tile : lost) {
        const auto [x0, y0, x1, y1] = boundsOf(tile);
        image.markFailed(x0, y0, x1, y1);
    }
    collect(works);
    if (stopAsked(request)) {
        throw RenderStopped();
    }
    if (area.width == width && area.height == height) {
        return image;
    }
    image.crop(area.x, area.y, area.width, area.height, m_regionImage);
    return m_regionImage;
}

PixelRegion shadedRegion(const FrameRequest& request) {
    const int width = std::max(1, request.width);
    const int height = std::max(1, request.height);
    const PixelRegion& region = request.region;
    if (region.width == 0) {
        return PixelRegion{0, 0, width, height};
    }
    if (region.x < 0 || region.y < 0 || region.width < 1 || region.height < 1 ||
        region.x >= width || region.y >= height || region.width > width - region.x ||
        region.height > height - region.y) {
        throw std::out_of_range("region " + std::to_string(region.x) + "," +
                                std::to_string(region.y) + "," + std::to_string(region.width) +
                                "," + std::to_string(region.height) + " does not lie within the " +
                                std::to_string(width) + "x" + std::to_string(height) + " frame");
    }
    return region;
}

SampleTrace Renderer::traceSample(const RenderPass& pass, const FrameRequest& request, int x, int y,
                                  int index) {
    const int width = std::max(1, request.width);
    const int height = std::max(1, request.height);
    const int samples = Sampler(request.samples).samples();
    if (x < 0 || x >= width || y < 0 || y >= height) {
        throw std::out_of_range("pixel " + std::to_string(x) + "," + std::to_string(y) +
                                " is outside the " + std::to_string(width) + "x" +
                                std::to_string(height) + " frame");
    }
    if (index < 0 || index >= samples) {
        throw std::out_of_range("sample " + std::to_string(index) + " is outside the pixel's " +
                                std::to_string(samples) + " (0 to " + std::to_string(samples - 1) +
                                ")");
    }
    SampleTrace trace;
    const std::unique_ptr<FrameSetup> frame = setUp(pass, width, height, request.samples);
    if (frame == nullptr) {
        m_failures.report(std::string("scene"), "The scene has no camera to render from.", "");
        trace.failed = true;
        return trace;
    }
    // The thread the frame's tiles would give it matters only to nodes that keep per-thread
    // state; their values are the same on every thread.
    TraceState state(0, *m_rays, m_nodes.nodeOrdinals(), m_nodes.inputOrdinals(), &m_failures);
    state.sample().evaluations = &trace.evaluations;
    const CurrentSample current(state.sample());
    trace.colour = shadeSample(*frame, state, x, y, frame->sampler.pixel(x, y), index);
    trace.failed = state.sample().failed;
    return trace;
}

void Renderer::collect(const std::vector<std::unique_ptr<ThreadWork>>& works) {
    for (const auto& work : works) {
        if (work == nullptr) {
            continue;
        }
        const TraceState* state = &work->state;
        m_counts.cameraRays += state->rays().camera;
        m_counts.secondaryRays += state->rays().secondary;
        m_counts.shadowRays += state->rays().shadow;
        m_counts.spots += state->rays().spots;
        add(m_counts.nodeEvaluations, state->evaluations().nodes);
        add(m_counts.inputEvaluations, state->evaluations().inputs);
        add(m_counts.nodeAnsweredAlone, state->evaluations().unasked);
        add(m_counts.nodeNanoseconds, state->evaluations().nanoseconds);
        add(m_counts.nodeTimedEvaluations, state->evaluations().timedEvaluations);
    }
}

} // namespace quarn::host
