#include "plx/vparm.h"

namespace plx {

VParm::VParm(int type, const std::string& channelName, const std::string& pluginName, void* group,
             double initial)
    : Vector3<double>(initial) {
    create(type, channelName, pluginName, group);
}

VParm::VParm(int type, const std::string& channelName, const std::string& pluginName, void* group,
             const Vector3<double>& initial)
    : Vector3<double>(initial) {
    create(type, channelName, pluginName, group);
}

VParm::VParm(int type, const std::string& channelName, const std::string& pluginName,
             ChannelGroup& group, double initial)
    : VParm(type, channelName, pluginName, group.getID(), initial) {}

VParm::VParm(int type, const std::string& channelName, const std::string& pluginName,
             ChannelGroup& group, const Vector3<double>& initial)
    : VParm(type, channelName, pluginName, group.getID(), initial) {}

VParm::~VParm() {
    destroyParameter();
}

void VParm::destroyParameter() noexcept {
    if (LWVParmFuncs* funcs = hostFunctions()) {
        funcs->destroy(m_id);
    }
    m_id = nullptr;
}

bool VParm::create(int type, const std::string& channelName, const std::string& pluginName,
                   void* group) {
    destroyParameter();
    LWVParmFuncs* funcs = getGlobal();
    if (funcs == nullptr) {
        return false;
    }
    m_id = funcs->create(type, LW_VPARM_NO_TEXTURE);
    if (m_id == nullptr) {
        return false;
    }
    funcs->setup(m_id, channelName.c_str(), group, nullptr, nullptr, pluginName.c_str(), nullptr);
    const double value[3] = {x, y, z};
    funcs->setVal(m_id, value);
    return true;
}

VParm& VParm::operator=(const VParm& other) {
    if (this == &other) {
        return *this;
    }
    if (LWVParmFuncs* funcs = hostFunctions(); funcs != nullptr && other.m_id != nullptr) {
        funcs->copy(m_id, other.m_id);
    }
    x = other.x;
    y = other.y;
    z = other.z;
    return *this;
}

const char* VParm::Load(const LoadState& state) {
    LWVParmFuncs* funcs = hostFunctions();
    return funcs != nullptr && state.host() != nullptr ? funcs->load(m_id, state.host()) : nullptr;
}

const char* VParm::Save(const SaveState& state) {
    LWVParmFuncs* funcs = hostFunctions();
    return funcs != nullptr && state.host() != nullptr ? funcs->save(m_id, state.host()) : nullptr;
}

} // namespace plx
