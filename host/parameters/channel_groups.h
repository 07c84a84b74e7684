// Channel groups: the host's folders of animation channels. Node functions hand one out per
// node, and plug-ins make their own through "Animation Envelopes". Destroying a group destroys
// its subgroups and, through the listeners, whatever channels they hold.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace quarn::host {

class ChannelGroups {
public:
    using GroupID = void*;
    using Listener = std::function<void(GroupID)>;

    ChannelGroups() = default;
    ChannelGroups(const ChannelGroups&) = delete;
    ChannelGroups& operator=(const ChannelGroups&) = delete;

    // A new group under parent (null: at the top).
    GroupID create(const std::string& name, GroupID parent = nullptr);
    // Destroys the group and its subgroups, innermost first; an unknown ID is ignored.
    void destroy(GroupID group);

    bool contains(GroupID group) const;
    std::string name(GroupID group) const;
    GroupID parent(GroupID group) const;
    std::vector<GroupID> children(GroupID group) const;
    std::size_t size() const;

    // Told of every group about to be destroyed, so that what it holds can go with it.
    void onDestroy(Listener listener);

private:
    struct Group {
        std::string name;
        GroupID parent;
    };

    mutable std::recursive_mutex m_mutex;
    std::map<GroupID, std::unique_ptr<Group>> m_groups;
    std::vector<Listener> m_listeners;
};

} // namespace quarn::host
