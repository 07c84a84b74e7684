#include "host/sessions/spot_text.h"

#include <cmath>
#include <utility>
#include <vector>

#include "host/core/text_values.h"
#include "host/scene/scene.h"
#include "host/sessions/session_errors.h"

namespace quarn::host {

namespace {

constexpr const char* keys =
    "thread, depth, object, polygon, position, object-position, normal, ray-source";

[[noreturn]] void refuse(const std::string& key, const std::string& value,
                         const std::string& expected) {
    throw RequestError("--spot " + key + "='" + value + "' is not " + expected);
}

int count(const std::string& key, const std::string& value, const char* what) {
    int number = 0;
    if (!readWhole(trim(value), number) || number < 0) {
        refuse(key, value, what);
    }
    return number;
}

std::array<double, 3> triple(const std::string& key, const std::string& value) {
    const std::vector<std::string> parts = split(value, ',');
    std::array<double, 3> numbers{};
    if (parts.size() != numbers.size()) {
        refuse(key, value, "three comma-separated finite numbers");
    }
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        if (!readWhole(trim(parts[i]), numbers[i]) || !std::isfinite(numbers[i])) {
            refuse(key, value, "three comma-separated finite numbers");
        }
    }
    return numbers;
}

std::string itemNames(const Scene& scene, int type) {
    std::vector<std::string> names;
    for (const auto& item : scene.items(type)) {
        names.push_back(item->name);
    }
    return joinNames(names);
}

// "key=a,b,c,other=d": a part without '=' continues the value before it.
std::vector<std::pair<std::string, std::string>> assignments(const std::string& text) {
    std::vector<std::pair<std::string, std::string>> found;
    for (const std::string& part : split(text, ',')) {
        const auto equals = part.find('=');
        if (equals != std::string::npos) {
            found.emplace_back(trim(part.substr(0, equals)), part.substr(equals + 1));
        } else if (!found.empty()) {
            found.back().second += "," + part;
        } else {
            throw RequestError("--spot '" + text + "' is not KEY=VALUE,...; the keys are " +
                               std::string(keys));
        }
    }
    return found;
}

} // namespace

Spot parseSpot(const std::string& text, const Scene& scene, Spot base) {
    Spot spot = base;
    // The position is the object's too unless given apart: an object at the origin, unturned,
    // as the default scene's stands.
    bool objectPositionGiven = false;
    for (const auto& [key, value] : assignments(text)) {
        if (key == "thread") {
            spot.thread = count(key, value, "a render thread number from 0");
        } else if (key == "depth") {
            spot.bounces = count(key, value, "a ray depth from 0");
        } else if (key == "polygon") {
            spot.polygonIndex = count(key, value, "a polygon index from 0");
        } else if (key == "object") {
            const SceneItem* object = scene.findByName(LWI_OBJECT, trim(value));
            if (object == nullptr) {
                refuse(key, value, "an object of the scene: " + itemNames(scene, LWI_OBJECT));
            }
            spot.object = object->id;
        } else if (key == "ray-source") {
            const std::string name = trim(value);
            const SceneItem* source = name == "none" ? nullptr : scene.findByName(name);
            if (name != "none" && source == nullptr) {
                refuse(key, value, "an item of the scene or none");
            }
            spot.raySource = source != nullptr ? source->id : nullptr;
        } else if (key == "position") {
            spot.position = triple(key, value);
            if (!objectPositionGiven) {
                spot.objectPosition = spot.position;
            }
        } else if (key == "object-position") {
            spot.objectPosition = triple(key, value);
            objectPositionGiven = true;
        } else if (key == "normal") {
            std::array<double, 3> normal = triple(key, value);
            const double size =
                std::sqrt(normal[0] * normal[0] + normal[1] * normal[1] + normal[2] * normal[2]);
            if (!(size > 0.0) || !std::isfinite(size)) {
                refuse(key, value, "a direction (not the zero vector)");
            }
            for (double& component : normal) {
                component /= size;
            }
            spot.normal = normal;
        } else {
            throw RequestError("--spot has no key '" + key + "'; the keys are " + keys);
        }
    }
    spot.polygon = polygonHandle(spot.object, spot.polygonIndex);
    return spot;
}

} // namespace quarn::host
