#include "plx/scene.h"

#include "plx/item.h"

namespace plx {

DirInfo::DirInfo(const char* defaultKind)
    : m_defaultKind(defaultKind != nullptr && *defaultKind != '\0' ? defaultKind : "Content") {}

const char* DirInfo::GetDirectory(const char* kind) {
    m_result.clear();
    LWDirInfoFunc* const lookup = getGlobal();
    if (lookup == nullptr) {
        return m_result.c_str();
    }
    const char* const path = lookup(kind != nullptr && *kind != '\0' ? kind : m_defaultKind);
    if (path == nullptr) {
        return m_result.c_str();
    }
    m_result = path;
    if (!m_result.empty() && m_result.back() != separator) {
        m_result += separator;
    }
    return m_result.c_str();
}

namespace {

// Walks the host's list of one type; stops when visit answers false.
template <class Visit>
void walkItems(const LWItemInfo* info, int type, Visit&& visit) {
    if (info == nullptr || info->first == nullptr || info->next == nullptr) {
        return;
    }
    for (LWItemID item = info->first(type, nullptr); item != nullptr; item = info->next(item)) {
        if (!visit(item)) {
            return;
        }
    }
}

} // namespace

int ItemInfo::CountItems(int type) const {
    int count = 0;
    walkItems(getGlobal(), type, [&](LWItemID) {
        ++count;
        return true;
    });
    return count;
}

int ItemInfo::FindIndex(void* itemID, int type) const {
    if (itemID == nullptr) {
        return -1;
    }
    int index = 0;
    int found = -1;
    walkItems(getGlobal(), type, [&](LWItemID item) {
        if (item == itemID) {
            found = index;
            return false;
        }
        ++index;
        return true;
    });
    return found;
}

LWItemID ItemInfo::FindItemID(const std::string& name, int type) const {
    const LWItemInfo* const info = getGlobal();
    if (name.empty() || info == nullptr || info->name == nullptr) {
        return nullptr;
    }
    LWItemID found = nullptr;
    walkItems(info, type, [&](LWItemID item) {
        const char* const itemName = info->name(item);
        if (itemName != nullptr && name == itemName) {
            found = item;
            return false;
        }
        return true;
    });
    return found;
}

std::unique_ptr<LWItem> ItemInfo::GetItemN(int type, int n) const {
    auto result = std::make_unique<LWItem>();
    int index = 0;
    walkItems(getGlobal(), type, [&](LWItemID item) {
        if (index == n) {
            result->setID(item);
            return false;
        }
        ++index;
        return true;
    });
    return result;
}

const char* ItemInfo::ItemName(LWItemID item) const {
    const LWItemInfo* const info = getGlobal();
    if (item == nullptr || info == nullptr || info->name == nullptr) {
        return nullptr;
    }
    return info->name(item);
}

} // namespace plx
