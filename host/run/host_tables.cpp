// The tables of messages, instance updates, the scene's items, directories and illumination,
// and the offer of every table.
#include "host/run/module_tables.h"

#include "host/core/answered_texts.h"
#include "host/nodes/sample.h"
#include "host/run/serve.h"
#include "host/scene/illumination.h"
#include "host/scene/scene.h"
#include "hostapi/lwhost.h"

namespace quarn::host {

namespace {

void post(Message::Kind kind, const char* first, const char* second) {
    serveAction([&](Host& host) { host.messages().post(kind, first, second); });
}

extern "C" void messageInfo(const char* first, const char* second) {
    post(Message::Kind::Info, first, second);
}
extern "C" void messageError(const char* first, const char* second) {
    post(Message::Kind::Error, first, second);
}
extern "C" void messageWarning(const char* first, const char* second) {
    post(Message::Kind::Warning, first, second);
}

extern "C" void instanceUpdate(const char* className, void* instance) {
    serveAction([&](Host& host) { host.instanceUpdates().record(className, instance); });
}

extern "C" LWItemID renderCamera(LWTime time) {
    return serve(LWItemID{}, [&](Host& host) { return host.scene().renderCamera(time); });
}

extern "C" LWItemID firstItem(int type, LWItemID /*parent*/) {
    return serve(LWItemID{}, [&](Host& host) -> LWItemID {
        const auto& items = host.scene().items(type);
        return items.empty() ? nullptr : items.front()->id;
    });
}

extern "C" LWItemID nextItem(LWItemID item) {
    return serve(LWItemID{}, [&](Host& host) -> LWItemID {
        const SceneItem* next = host.scene().next(item);
        return next != nullptr ? next->id : nullptr;
    });
}

extern "C" const char* itemName(LWItemID item) {
    return serve(static_cast<const char*>(nullptr), [&](Host& host) -> const char* {
        const SceneItem* found = host.scene().find(item);
        return found != nullptr
                   ? answeredText(found->name, "the name of an item, answered by Item Info")
                   : nullptr;
    });
}

extern "C" int itemType(LWItemID item) {
    return serve(-1, [&](Host& host) {
        const SceneItem* found = host.scene().find(item);
        return found != nullptr ? found->type : -1;
    });
}

extern "C" const char* directory(const char* kind) {
    return serve(static_cast<const char*>(nullptr), [&](Host& host) {
        return kind != nullptr ? host.directoryAnswer(kind) : nullptr;
    });
}

extern "C" int illuminateFromScene(LWItemID light, const double position[3], double direction[3],
                                   double colour[3]) {
    const Illumination answer = serve(Illumination{}, [&](Host& host) {
        const SceneItem* item = host.scene().find(light);
        if (item == nullptr || position == nullptr) {
            return Illumination{};
        }
        const SampleContext* sample = CurrentSample::get();
        return illuminationAt(*item, {position[0], position[1], position[2]},
                              sample != nullptr ? sample->shadows : nullptr);
    });
    for (std::size_t i = 0; i < 3; ++i) {
        if (direction != nullptr) {
            direction[i] = answer.direction[i];
        }
        if (colour != nullptr) {
            colour[i] = answer.colour[i];
        }
    }
    return answer.reaches ? 1 : 0;
}

void* asService(const void* table) {
    return const_cast<void*>(table);
}

} // namespace

LWMessageFuncs* messageTable() {
    static LWMessageFuncs funcs{&messageInfo, &messageError, &messageWarning};
    return &funcs;
}

LWInstUpdate* instanceUpdateFunction() {
    return &instanceUpdate;
}

RenderCameraFunc* renderCameraFunction() {
    return &renderCamera;
}

LWItemInfo* itemTable() {
    static LWItemInfo table{&firstItem, &nextItem, &itemName, &itemType};
    return &table;
}

DirectoryFunc* directoryFunction() {
    return &directory;
}

LWIlluminateFunc* sceneIllumination() {
    return &illuminateFromScene;
}

void offerModuleTables(GlobalRegistry& globals, const Scene& scene) {
    globals.offer(LW_MESSAGE_GLOBAL, [] { return asService(messageTable()); });
    globals.offer(LW_INSTANCE_UPDATE_GLOBAL,
                  [] { return reinterpret_cast<void*>(instanceUpdateFunction()); });
    globals.offer(LWXPANEL_GLOBAL, [] { return asService(xpanelTable()); });
    globals.offer(LWPANEL_SERVICES_GLOBAL, [] { return asService(lwpanelTable()); });
    globals.offer(LW_NODE_FUNCS_GLOBAL, [] { return asService(nodeFuncs()); });
    globals.offer(LW_NODE_INPUT_FUNCS_GLOBAL, [] { return asService(nodeInputFuncs(1)); });
    globals.offer(LW_NODE_INPUT_FUNCS_GLOBAL_2, [] { return asService(nodeInputFuncs(2)); });
    globals.offer(LW_NODE_OUTPUT_FUNCS_GLOBAL, [] { return asService(nodeOutputFuncs()); });
    globals.offer(LW_NODE_UTILITY_FUNCS_GLOBAL, [] { return asService(nodeUtilityFuncs()); });
    globals.offer(LWVPARMFUNCS_GLOBAL, [] { return asService(parameterTable()); });
    globals.offer(LWENVELOPEFUNCS_GLOBAL, [] { return asService(envelopeTable()); });
    globals.offer(LWSCENEINFO_GLOBAL, [&scene] { return asService(&scene.sceneRecord()); });
    globals.offer(LWTIMEINFO_GLOBAL, [&scene] { return asService(&scene.timeRecord()); });
    globals.offer(LWITEMINFO_GLOBAL, [] { return asService(itemTable()); });
    globals.offer(LWDIRINFO_GLOBAL, [] { return reinterpret_cast<void*>(directoryFunction()); });
}

} // namespace quarn::host
