#include "tools/quarnhost/eval_scene.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "tools/quarnhost/eval_session.h"
#include "tools/quarnhost/text_values.h"

namespace quarn::tool {

std::pair<int, double> frameAndTime(const host::Scene& scene, std::optional<double> time,
                                    std::optional<int> frame) {
    if (time && !std::isfinite(*time)) {
        throw UsageError("--time must be a finite number of seconds");
    }
    const double fps = scene.framesPerSecond();
    const double seconds = time ? *time : frame ? static_cast<double>(*frame) / fps : 0.0;
    if (frame) {
        return {*frame, seconds};
    }
    return {scene.frameAt(seconds), seconds};
}

LWItemID raySourceItem(const host::Scene& scene, const std::string& name, double time) {
    if (name.empty() || name == "none") {
        return nullptr;
    }
    if (name == "camera") {
        const LWItemID camera = scene.renderCamera(time);
        if (camera == nullptr) {
            throw UsageError("--ray-source camera: the scene has no camera");
        }
        return camera;
    }
    if (const host::SceneItem* item = scene.findByName(name)) {
        return item->id;
    }
    std::vector<std::string> names;
    for (int type = 0; type < LWI_TYPE_COUNT; ++type) {
        for (const auto& item : scene.items(type)) {
            names.push_back(item->name);
        }
    }
    throw UsageError("--ray-source '" + name + "': no such item in the scene; its items are " +
                     joinNames(names) + " (or use camera or none)");
}

} // namespace quarn::tool
