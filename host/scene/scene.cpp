#include "host/scene/scene.h"

#include "host/core/answered_texts.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace quarn::host {

namespace {

constexpr const char* typeNames[LWI_TYPE_COUNT] = {"object", "light", "camera", "bone"};

// IDs are pointer-sized. Where a pointer is wider than 32 bits they start above 32 bits, so
// that anything keeping only the low 32 bits of an ID shows; in a 32-bit build 0x51 is their top
// byte. The low four bits stay clear, as they are in a pointer.
#if UINTPTR_MAX > 0xFFFFFFFFu
constexpr std::uintptr_t idBase = 0x5100000000u;
#else
constexpr std::uintptr_t idBase = 0x51000000u;
#endif
// The serials that fit above the base; a 32-bit build has some 180 million.
constexpr std::uintptr_t lastSerial = (std::numeric_limits<std::uintptr_t>::max() - idBase) >> 4;

bool validType(int type) {
    return type >= 0 && type < LWI_TYPE_COUNT;
}

} // namespace

const char* itemTypeName(int type) {
    return validType(type) ? typeNames[type] : "unknown";
}

std::optional<int> itemTypeFromName(const std::string& name) {
    for (int type = 0; type < LWI_TYPE_COUNT; ++type) {
        if (name == typeNames[type]) {
            return type;
        }
    }
    return std::nullopt;
}

const char* lightKindName(LightKind kind) {
    switch (kind) {
    case LightKind::Distant:
        return "distant";
    case LightKind::Point:
        return "point";
    case LightKind::Spot:
        return "spot";
    }
    return "distant";
}

std::optional<LightKind> lightKindFromName(const std::string& name) {
    for (LightKind kind : {LightKind::Distant, LightKind::Point, LightKind::Spot}) {
        if (name == lightKindName(kind)) {
            return kind;
        }
    }
    return std::nullopt;
}

const char* shapeKindName(ShapeKind kind) {
    switch (kind) {
    case ShapeKind::None:
        return "none";
    case ShapeKind::Sphere:
        return "sphere";
    case ShapeKind::Plane:
        return "plane";
    case ShapeKind::Box:
        return "box";
    case ShapeKind::Mesh:
        return "mesh";
    }
    return "none";
}

std::optional<ShapeKind> shapeKindFromName(const std::string& name) {
    for (ShapeKind kind :
         {ShapeKind::None, ShapeKind::Sphere, ShapeKind::Plane, ShapeKind::Box, ShapeKind::Mesh}) {
        if (name == shapeKindName(kind)) {
            return kind;
        }
    }
    return std::nullopt;
}

Scene::Scene() {
    clear();
}

void Scene::clear() {
    for (auto& list : m_items) {
        list.clear();
    }
    m_cameraRanges.clear();
    m_surfaces.clear();
    m_masters.clear();
    m_name.clear();
    m_filename.clear();
    auto* const function = m_record.renderCamera;
    m_record = LWSceneInfo{};
    m_record.renderCamera = function;
    m_record.framesPerSecond = 30.0;
    m_record.frameStart = 0;
    m_record.frameEnd = 60;
    m_record.frameStep = 1;
    m_record.frameWidth = 320;
    m_record.frameHeight = 240;
    m_record.numThreads = 1;
    m_record.recursionDepth = 16;
    m_samples = 1;
    m_time = LWTimeInfo{};
    setName({});
    setFilename({});
}

void Scene::makeDefault() {
    clear();
    setName("Default");
    SceneItem& camera = addItem(LWI_CAMERA, "Camera");
    camera.position = {0.0, 0.0, -5.0};
    camera.direction = {0.0, 0.0, 1.0};
    SceneItem& light = addItem(LWI_LIGHT, "Light");
    light.lightKind = LightKind::Distant;
    light.position = {-2.0, 2.0, -2.0};
    light.direction = {1.0, -1.0, 1.0};
    addItem(LWI_OBJECT, "Object");
}

void Scene::setName(std::string name) {
    m_name = std::move(name);
    m_record.name = answeredText(m_name, "the scene's name in Scene Info");
}

void Scene::setFilename(std::string filename) {
    m_filename = std::move(filename);
    m_record.filename = answeredText(m_filename, "the scene's file name in Scene Info");
}

void Scene::setFramesPerSecond(double fps) {
    if (!std::isfinite(fps) || fps <= 0.0) {
        throw std::invalid_argument("frames per second must be a positive number");
    }
    m_record.framesPerSecond = fps;
    setFrame(m_time.frame);
}

void Scene::setFrameRange(LWFrame start, LWFrame end, LWFrame step) {
    if (end < start || step <= 0) {
        throw std::invalid_argument("a frame range runs from its first frame up, in steps of 1 "
                                    "or more");
    }
    m_record.frameStart = start;
    m_record.frameEnd = end;
    m_record.frameStep = step;
}

void Scene::setFrameSize(int width, int height) {
    if (width <= 0 || height <= 0) {
        throw std::invalid_argument("a frame is at least one pixel wide and high");
    }
    m_record.frameWidth = width;
    m_record.frameHeight = height;
}

void Scene::setRenderThreads(int threads) {
    if (threads <= 0) {
        throw std::invalid_argument("a render needs at least one thread");
    }
    m_record.numThreads = threads;
}

void Scene::setRecursionDepth(int depth) {
    if (depth < 0) {
        throw std::invalid_argument("the ray recursion limit cannot be negative");
    }
    m_record.recursionDepth = depth;
}

void Scene::setSamples(int samples) {
    if (samples < 1 || samples > maxSamples) {
        throw std::invalid_argument("samples per pixel are from 1 to " +
                                    std::to_string(maxSamples));
    }
    m_samples = samples;
}

LWFrame Scene::frameAt(LWTime time) const {
    // The frame that started last, as the time-line shows it; the small allowance keeps a time
    // computed from a frame (frame / fps) in that frame.
    const double frame = std::floor(time * m_record.framesPerSecond + 1e-9);
    if (!(frame > std::numeric_limits<LWFrame>::min())) {
        return std::numeric_limits<LWFrame>::min();
    }
    if (!(frame < std::numeric_limits<LWFrame>::max())) {
        return std::numeric_limits<LWFrame>::max();
    }
    return static_cast<LWFrame>(frame);
}

LWTime Scene::timeOf(LWFrame frame) const {
    return frame / m_record.framesPerSecond;
}

void Scene::setTime(LWTime time) {
    if (!std::isfinite(time)) {
        throw std::invalid_argument("a time must be a finite number of seconds");
    }
    m_time.time = time;
    m_time.frame = frameAt(time);
}

void Scene::setFrame(LWFrame frame) {
    m_time.frame = frame;
    m_time.time = timeOf(frame);
}

LWItemID Scene::nextID() {
    if (m_serial == lastSerial) {
        throw std::length_error("the scene has handed out every item ID it has");
    }
    ++m_serial;
    return reinterpret_cast<LWItemID>(idBase + (m_serial << 4));
}

SceneItem& Scene::addItem(int type, std::string name) {
    if (!validType(type)) {
        throw std::invalid_argument("no item type " + std::to_string(type));
    }
    if (name.empty()) {
        throw std::invalid_argument("an item needs a name");
    }
    auto item = std::make_unique<SceneItem>();
    item->id = nextID();
    item->type = type;
    item->name = std::move(name);
    if (type == LWI_CAMERA || type == LWI_LIGHT) {
        item->direction = {0.0, 0.0, 1.0};
    }
    m_items[static_cast<std::size_t>(type)].push_back(std::move(item));
    return *m_items[static_cast<std::size_t>(type)].back();
}

bool Scene::removeItem(LWItemID id) {
    for (auto& list : m_items) {
        const auto found = std::find_if(list.begin(), list.end(),
                                        [id](const auto& item) { return item->id == id; });
        if (found != list.end()) {
            list.erase(found);
            std::erase_if(m_cameraRanges, [id](const auto& range) { return range.second == id; });
            return true;
        }
    }
    return false;
}

const std::vector<std::unique_ptr<SceneItem>>& Scene::items(int type) const {
    static const std::vector<std::unique_ptr<SceneItem>> none;
    return validType(type) ? m_items[static_cast<std::size_t>(type)] : none;
}

const SceneItem* Scene::find(LWItemID id) const {
    if (id == nullptr) {
        return nullptr;
    }
    for (const auto& list : m_items) {
        for (const auto& item : list) {
            if (item->id == id) {
                return item.get();
            }
        }
    }
    return nullptr;
}

SceneItem* Scene::find(LWItemID id) {
    return const_cast<SceneItem*>(static_cast<const Scene&>(*this).find(id));
}

const SceneItem* Scene::findByName(int type, const std::string& name) const {
    for (const auto& item : items(type)) {
        if (item->name == name) {
            return item.get();
        }
    }
    return nullptr;
}

const SceneItem* Scene::findByName(const std::string& name) const {
    for (int type = 0; type < LWI_TYPE_COUNT; ++type) {
        if (const SceneItem* item = findByName(type, name)) {
            return item;
        }
    }
    return nullptr;
}

const SceneItem* Scene::next(LWItemID id) const {
    const SceneItem* item = find(id);
    if (item == nullptr) {
        return nullptr;
    }
    const auto& list = m_items[static_cast<std::size_t>(item->type)];
    for (std::size_t i = 0; i + 1 < list.size(); ++i) {
        if (list[i].get() == item) {
            return list[i + 1].get();
        }
    }
    return nullptr;
}

std::vector<LWItemID> Scene::renumber() {
    std::vector<LWItemID> pairs;
    for (auto& list : m_items) {
        for (auto& item : list) {
            const LWItemID fresh = nextID();
            pairs.push_back(item->id);
            pairs.push_back(fresh);
            for (auto& range : m_cameraRanges) {
                if (range.second == item->id) {
                    range.second = fresh;
                }
            }
            item->id = fresh;
        }
    }
    pairs.push_back(nullptr);
    return pairs;
}

void Scene::setRenderCamera(LWItemID camera, LWFrame fromFrame) {
    const SceneItem* item = find(camera);
    if (item == nullptr || item->type != LWI_CAMERA) {
        throw std::invalid_argument("the render camera must be a camera of the scene");
    }
    std::erase_if(m_cameraRanges,
                  [fromFrame](const auto& range) { return range.first == fromFrame; });
    m_cameraRanges.emplace_back(fromFrame, camera);
    std::sort(m_cameraRanges.begin(), m_cameraRanges.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
}

LWItemID Scene::renderCamera(LWTime time) const {
    const LWFrame frame = std::isfinite(time) ? frameAt(time) : m_time.frame;
    LWItemID camera = nullptr;
    for (const auto& [from, id] : m_cameraRanges) {
        if (from <= frame) {
            camera = id;
        }
    }
    if (camera == nullptr && !m_items[LWI_CAMERA].empty()) {
        camera = m_items[LWI_CAMERA].front()->id;
    }
    return camera;
}

const SurfaceDescription* Scene::findSurface(const std::string& name) const {
    for (const SurfaceDescription& surface : m_surfaces) {
        if (surface.name == name) {
            return &surface;
        }
    }
    return nullptr;
}

void Scene::addSurface(SurfaceDescription surface) {
    m_surfaces.push_back(std::move(surface));
}

void Scene::addMaster(MasterDescription master) {
    m_masters.push_back(std::move(master));
}

} // namespace quarn::host
