#include "plx/item.h"

#include <cstdint>

#include "plx/item_popup.h"
#include "plx/lightwave.h"
#include "plx/storage.h"

namespace plx {

const LWBlockIdent LWItem::blocks[] = {nameBlock, idBlock, typeBlock, {0, nullptr}};

const char* LWItem::Save(const SaveState& state) {
    if (!LightWave::isModeller() && itemInfo_.available()) {
        SetName(id_ == nullptr ? noneName : itemInfo_.ItemName(id_));
    }
    if (!GetName().empty()) {
        state.WriteValue(nameBlock, GetName());
    }
    // Only the low 32 bits are kept: the name finds the item again in a later run.
    state.WriteValue(idBlock, static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(id_)));
    state.WriteValue(typeBlock, static_cast<std::uint32_t>(type_));
    return nullptr;
}

const char* LWItem::Load(const LoadState& state) {
    state.readBlocks(blocks, [&](LWID id) {
        if (id == idBlock.id) {
            std::uint32_t saved = 0;
            if (state.readValue(saved)) {
                id_ = reinterpret_cast<LWItemID>(static_cast<std::uintptr_t>(saved));
            }
        } else if (id == typeBlock.id) {
            std::uint32_t saved = 0;
            if (state.readValue(saved)) {
                type_ = static_cast<int>(saved);
            }
        } else if (id == nameBlock.id) {
            char name[1024] = {};
            if (state.readStr(name, static_cast<int>(sizeof name) - 1) > 0) {
                SetName(std::string(name));
            }
        }
    });
    if (!LightWave::isModeller()) {
        if (const LWItemID current = itemInfo_.FindItemID(GetName(), type_)) {
            id_ = current;
        }
    }
    return nullptr;
}

int PopUpCallback::PopCount(void* data) {
    return data != nullptr ? static_cast<PopUpCallback*>(data)->popCount() : 0;
}

const char* PopUpCallback::PopName(void* data, int row) {
    return data != nullptr ? static_cast<PopUpCallback*>(data)->popName(row) : nullptr;
}

int LWItemCallback::popCount() {
    return itemInfo_.CountItems(type()) + (withNone_ ? 1 : 0);
}

const char* LWItemCallback::popName(int row) {
    if (LightWave::isModeller()) {
        return noneName;
    }
    if (withNone_) {
        if (row == 0) {
            return noneName;
        }
        --row;
    }
    const std::unique_ptr<LWItem> item = itemInfo_.GetItemN(type(), row);
    const char* const name = item->id() != nullptr ? itemInfo_.ItemName(item->id()) : nullptr;
    return name != nullptr ? name : noneName;
}

int LWItemCallback::rowOfItem() const {
    return itemInfo_.FindIndex(id(), type()) + (withNone_ ? 1 : 0);
}

void LWItemCallback::chooseRow(int chosen) {
    currentRow = chosen;
    // A row before the first (a panel handed any integer) chooses nothing, like one past the end.
    if (chosen < 0 || (withNone_ && chosen == 0)) {
        setID(nullptr);
        return;
    }
    setID(itemInfo_.GetItemN(type(), withNone_ ? chosen - 1 : chosen)->id());
}

} // namespace plx
