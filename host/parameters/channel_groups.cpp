#include "host/parameters/channel_groups.h"

namespace quarn::host {

ChannelGroups::GroupID ChannelGroups::create(const std::string& name, GroupID parent) {
    std::lock_guard lock(m_mutex);
    auto group = std::make_unique<Group>(Group{name, contains(parent) ? parent : nullptr});
    GroupID id = group.get();
    m_groups.emplace(id, std::move(group));
    return id;
}

void ChannelGroups::destroy(GroupID group) {
    std::lock_guard lock(m_mutex);
    if (!contains(group)) {
        return;
    }
    for (GroupID child : children(group)) {
        destroy(child);
    }
    for (const Listener& listener : m_listeners) {
        listener(group);
    }
    m_groups.erase(group);
}

bool ChannelGroups::contains(GroupID group) const {
    std::lock_guard lock(m_mutex);
    return group != nullptr && m_groups.count(group) != 0;
}

std::string ChannelGroups::name(GroupID group) const {
    std::lock_guard lock(m_mutex);
    auto found = m_groups.find(group);
    return found == m_groups.end() ? std::string() : found->second->name;
}

ChannelGroups::GroupID ChannelGroups::parent(GroupID group) const {
    std::lock_guard lock(m_mutex);
    auto found = m_groups.find(group);
    return found == m_groups.end() ? nullptr : found->second->parent;
}

std::vector<ChannelGroups::GroupID> ChannelGroups::children(GroupID group) const {
    std::lock_guard lock(m_mutex);
    std::vector<GroupID> found;
    for (const auto& [id, entry] : m_groups) {
        if (entry->parent == group) {
            found.push_back(id);
        }
    }
    return found;
}

std::size_t ChannelGroups::size() const {
    std::lock_guard lock(m_mutex);
    return m_groups.size();
}

void ChannelGroups::onDestroy(Listener listener) {
    std::lock_guard lock(m_mutex);
    m_listeners.push_back(std::move(listener));
}

} // namespace quarn::host
