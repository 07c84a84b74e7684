// The look-up both panel services make of their panels by handle.
#pragma once

#include <map>
#include <memory>
#include <stdexcept>

namespace quarn::host {

// The record of a handle, or null.
template <class Id, class Record>
Record* findPanel(const std::map<Id, std::unique_ptr<Record>>& panels, Id id) {
    auto found = panels.find(id);
    return found == panels.end() ? nullptr : found->second.get();
}

// The record of a handle; throws std::out_of_range with missing for a handle not there.
template <class Id, class Record>
Record& panelOf(const std::map<Id, std::unique_ptr<Record>>& panels, Id id, const char* missing) {
    if (Record* record = findPanel(panels, id)) {
        return *record;
    }
    throw std::out_of_range(missing);
}

} // namespace quarn::host
