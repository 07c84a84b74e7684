// A host channel group: the folder in which the host keeps a server's animation channels.
#pragma once

#include <string>

#include "hostapi/lwenvel.h"

namespace plx {

// "Animation Envelopes", read transiently (never held); null when the host has none.
LWEnvelopeFuncs* envelopeFunctions();

class ChannelGroup {
public:
    // Wraps a group that someone else owns (a node's group from the node functions).
    explicit ChannelGroup(void* id = nullptr) : m_id(id) {}
    // Makes a group of our own under parent through "Animation Envelopes", destroyed with this
    // object; without that global the group stays null and parameters go to no group.
    ChannelGroup(void* parent, const std::string& name);
    ~ChannelGroup();
    ChannelGroup(const ChannelGroup&) = delete;
    ChannelGroup& operator=(const ChannelGroup&) = delete;
    ChannelGroup(ChannelGroup&& other) noexcept;
    ChannelGroup& operator=(ChannelGroup&& other) noexcept;

    void* getID() const { return m_id; }
    bool owned() const { return m_owned; }

private:
    void release() noexcept;

    void* m_id;
    bool m_owned = false;
};

} // namespace plx
