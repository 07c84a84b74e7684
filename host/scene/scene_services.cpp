#include "host/scene/scene_services.h"

#include "host/core/host.h"
#include "hostapi/lwscene.h"

namespace quarn::host {

namespace {

const Scene* activeScene() {
    const Host* host = Host::active();
    return host != nullptr ? &host->scene() : nullptr;
}

extern "C" LWItemID renderCamera(LWTime time) {
    const Scene* scene = activeScene();
    return scene != nullptr ? scene->renderCamera(time) : nullptr;
}

extern "C" LWItemID firstItem(int type, LWItemID /*parent*/) {
    const Scene* scene = activeScene();
    if (scene == nullptr || scene->items(type).empty()) {
        return nullptr;
    }
    return scene->items(type).front()->id;
}

extern "C" LWItemID nextItem(LWItemID item) {
    const Scene* scene = activeScene();
    const SceneItem* next = scene != nullptr ? scene->next(item) : nullptr;
    return next != nullptr ? next->id : nullptr;
}

extern "C" const char* itemName(LWItemID item) {
    const Scene* scene = activeScene();
    const SceneItem* found = scene != nullptr ? scene->find(item) : nullptr;
    return found != nullptr ? found->name.c_str() : nullptr;
}

extern "C" int itemType(LWItemID item) {
    const Scene* scene = activeScene();
    const SceneItem* found = scene != nullptr ? scene->find(item) : nullptr;
    return found != nullptr ? found->type : -1;
}

LWItemInfo itemTable{&firstItem, &nextItem, &itemName, &itemType};

extern "C" const char* directory(const char* kind) {
    Host* host = Host::active();
    if (host == nullptr || kind == nullptr) {
        return nullptr;
    }
    return host->directoryAnswer(kind);
}

} // namespace

void offerSceneServices(GlobalRegistry& globals, Scene& scene) {
    scene.setRenderCameraFunction(&renderCamera);
    globals.offer(LWSCENEINFO_GLOBAL, [] {
        Host* host = Host::active();
        return host != nullptr
                   ? const_cast<void*>(static_cast<const void*>(&host->scene().sceneRecord()))
                   : nullptr;
    });
    globals.offer(LWTIMEINFO_GLOBAL, [] {
        Host* host = Host::active();
        return host != nullptr
                   ? const_cast<void*>(static_cast<const void*>(&host->scene().timeRecord()))
                   : nullptr;
    });
    globals.offer(LWITEMINFO_GLOBAL, [] { return static_cast<void*>(&itemTable); });
    globals.offer(LWDIRINFO_GLOBAL, [] { return reinterpret_cast<void*>(&directory); });
}

} // namespace quarn::host
