#include "plx/handlers.h"

namespace plx {

const LWItemID* ItemHandler::UseItems() {
    auto ids = std::make_unique<LWItemID[]>(m_itemList.size() + 1);
    for (std::size_t i = 0; i < m_itemList.size(); ++i) {
        ids[i] = m_itemList[i]->id();
    }
    ids[m_itemList.size()] = nullptr;
    m_idArray = std::move(ids);
    return m_idArray.get();
}

void ItemHandler::ChangeID(const LWItemID* idPairs) {
    if (idPairs == nullptr) {
        return;
    }
    for (LWItem* item : m_itemList) {
        // Matched against the ID the item had before this renumbering, so that a swap
        // (A to B, B to A) swaps instead of turning back.
        const LWItemID before = item->id();
        for (const LWItemID* pair = idPairs; pair[0] != nullptr; pair += 2) {
            if (pair[0] == before) {
                item->setID(pair[1]);
                break;
            }
        }
    }
}

} // namespace plx
