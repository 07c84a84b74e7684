#include "plx/channel_group.h"

#include <utility>

#include "hostapi/lwenvel.h"
#include "plx/lightwave.h"

namespace plx {

LWEnvelopeFuncs* envelopeFunctions() {
    return SuperGlobal != nullptr ? static_cast<LWEnvelopeFuncs*>(
                                        SuperGlobal(LWENVELOPEFUNCS_GLOBAL, LW_USE_TRANSIENT))
                                  : nullptr;
}

ChannelGroup::ChannelGroup(void* parent, const std::string& name) : m_id(nullptr) {
    LWEnvelopeFuncs* funcs = envelopeFunctions();
    if (funcs != nullptr && funcs->createGroup != nullptr) {
        m_id = funcs->createGroup(parent, name.c_str());
        m_owned = m_id != nullptr;
    }
}

ChannelGroup::~ChannelGroup() {
    release();
}

ChannelGroup::ChannelGroup(ChannelGroup&& other) noexcept
    : m_id(std::exchange(other.m_id, nullptr)), m_owned(std::exchange(other.m_owned, false)) {}

ChannelGroup& ChannelGroup::operator=(ChannelGroup&& other) noexcept {
    if (this != &other) {
        release();
        m_id = std::exchange(other.m_id, nullptr);
        m_owned = std::exchange(other.m_owned, false);
    }
    return *this;
}

void ChannelGroup::release() noexcept {
    if (!m_owned) {
        return;
    }
    LWEnvelopeFuncs* funcs = envelopeFunctions();
    if (funcs != nullptr && funcs->destroyGroup != nullptr) {
        funcs->destroyGroup(m_id);
    }
    m_id = nullptr;
    m_owned = false;
}

} // namespace plx
