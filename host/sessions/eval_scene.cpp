#include "host/sessions/eval_scene.h"

#include <cmath>
#include <vector>

#include "host/core/text_values.h"

namespace quarn::host {

std::pair<int, double> frameAndTime(const Scene& scene, std::optional<double> time,
                                    std::optional<int> frame) {
    if (time && !std::isfinite(*time)) {
        throw RequestError("the time must be a finite number of seconds");
    }
    const double fps = scene.framesPerSecond();
    const double seconds = time ? *time : frame ? static_cast<double>(*frame) / fps : 0.0;
    if (frame) {
        return {*frame, seconds};
    }
    return {scene.frameAt(seconds), seconds};
}

LWItemID raySourceItem(const Scene& scene, const std::string& name, double time) {
    if (name.empty() || name == "none") {
        return nullptr;
    }
    if (name == "camera") {
        const LWItemID camera = scene.renderCamera(time);
        if (camera == nullptr) {
            throw RequestError("camera: the scene has no camera");
        }
        return camera;
    }
    if (const SceneItem* item = scene.findByName(name)) {
        return item->id;
    }
    std::vector<std::string> names;
    for (int type = 0; type < LWI_TYPE_COUNT; ++type) {
        for (const auto& item : scene.items(type)) {
            names.push_back(item->name);
        }
    }
    throw RequestError("'" + name + "': no such item in the scene; its items are " +
                       joinNames(names) + " (or use camera or none)");
}

} // namespace quarn::host
