// Scoped access to the scene, time, directory and item services of the host. Each object
// holds its global for as long as it lives; scene and time readers live for one computation.
#pragma once

#include <memory>
#include <string>

#include "hostapi/lwscene.h"
#include "plx/globals.h"

namespace plx {

template <>
struct GlobalName<LWSceneInfo> {
    static constexpr const char* value = LWSCENEINFO_GLOBAL;
};
template <>
struct GlobalName<LWTimeInfo> {
    static constexpr const char* value = LWTIMEINFO_GLOBAL;
};
template <>
struct GlobalName<LWItemInfo> {
    static constexpr const char* value = LWITEMINFO_GLOBAL;
};
template <>
struct GlobalName<LWDirInfoFunc> {
    static constexpr const char* value = LWDIRINFO_GLOBAL;
};

class LWItem;

// The scene record: name, frame rate, render camera, render threads, recursion limit. A host
// without the service leaves getGlobal() null; readers then skip what needs it.
class SceneInfo : GlobalBase<LWSceneInfo> {
public:
    using GlobalBase<LWSceneInfo>::available;
    using GlobalBase<LWSceneInfo>::getGlobal;
};

// The current time and frame.
class TimeInfo : GlobalBase<LWTimeInfo> {
public:
    using GlobalBase<LWTimeInfo>::available;
    using GlobalBase<LWTimeInfo>::getGlobal;
};

// Directory look-up by kind ("Content", "Settings", ...).
class DirInfo : GlobalBase<LWDirInfoFunc> {
public:
    // A null or empty default kind means "Content".
    explicit DirInfo(const char* defaultKind = nullptr);

    using GlobalBase<LWDirInfoFunc>::available;
    using GlobalBase<LWDirInfoFunc>::getGlobal;

    // The directory of kind (the default kind for null or empty), ending in the platform's
    // separator unless empty; empty when the host knows no such directory. Valid until the
    // next call or the object's end.
    const char* GetDirectory(const char* kind = nullptr);

    // The separator of the platform the module runs on.
#if defined(_WIN32)
    static constexpr char separator = '\\';
#else
    static constexpr char separator = '/';
#endif

private:
    const char* m_defaultKind;
    std::string m_result;
};

// Items of one type in the host's order. Without the service every list is empty.
class ItemInfo : GlobalBase<LWItemInfo> {
public:
    using GlobalBase<LWItemInfo>::available;
    using GlobalBase<LWItemInfo>::getGlobal;

    int CountItems(int type) const;
    // The item's position in its type's list (0 for the first); -1 for a null ID, an empty list
    // or an item not in it.
    int FindIndex(void* itemID, int type) const;
    // The first item of that type named exactly name; null for an empty name or no match.
    LWItemID FindItemID(const std::string& name, int type) const;
    // The n-th item of that type, as a new item object of which only the ID means anything;
    // its ID is null past the end of the list.
    std::unique_ptr<LWItem> GetItemN(int type, int n) const;
    // The host's name of an item; null for a null ID, an unknown item or no service.
    const char* ItemName(LWItemID item) const;
};

} // namespace plx
