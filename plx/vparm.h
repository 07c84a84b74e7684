// One animatable host parameter ("LWVParmFuncs 2"), with a cache of its value that NewTime
// refreshes, so evaluation reads the cache and never the envelope.
#pragma once

#include <string>

#include "hostapi/lwvparm.h"
#include "plx/channel_group.h"
#include "plx/globals.h"
#include "plx/storage.h"
#include "plx/vector3.h"

namespace plx {

template <>
struct GlobalName<LWVParmFuncs> {
    static constexpr const char* value = LWVPARMFUNCS_GLOBAL;
};

class VParm : public GlobalBase<LWVParmFuncs>, public Vector3<double>, public Storeable {
public:
    VParm(int type, const std::string& channelName, const std::string& pluginName, void* group,
          double initial);
    VParm(int type, const std::string& channelName, const std::string& pluginName, void* group,
          const Vector3<double>& initial);
    VParm(int type, const std::string& channelName, const std::string& pluginName,
          ChannelGroup& group, double initial);
    VParm(int type, const std::string& channelName, const std::string& pluginName,
          ChannelGroup& group, const Vector3<double>& initial);
    // Owners hold parameters through pointers; a copy would share the host parameter.
    VParm(const VParm&) = delete;
    // Copies envelope and value; names and group stay as created.
    VParm& operator=(const VParm& other);
    // Destroys the host parameter, from the interface thread.
    ~VParm() override;

    // Creates and sets up the host parameter with the cached value; false when the host has no
    // parameter functions or refuses. A parameter created before is destroyed first.
    bool create(int type, const std::string& channelName, const std::string& pluginName,
                void* group);

    // The host parameter loads itself in the host's own form at the current position (inside
    // the owner's block); from the interface thread. Without a parameter: nothing, null.
    const char* Load(const LoadState& state) override;
    // The host parameter saves itself at the current position; as Load.
    const char* Save(const SaveState& state) override;

    // Reads the value at time into the cache; owners call it from NewTime.
    void GetValue(double time) {
        if (LWVParmFuncs* funcs = hostFunctions()) {
            double value[3] = {x, y, z};
            funcs->getVal(m_id, time, nullptr, value);
            assign(value);
        }
    }
    // Sets the cache to (v, v, v) and hands it to the host.
    void SetValue(double v) {
        x = y = z = v;
        if (LWVParmFuncs* funcs = hostFunctions()) {
            const double value[3] = {x, y, z};
            funcs->setVal(m_id, value);
        }
    }
    // 0 switches the envelope off.
    void SetState(int state) {
        if (LWVParmFuncs* funcs = hostFunctions()) {
            funcs->setState(m_id, state);
        }
    }
    // The host parameter, for envelope controls of a panel; null when there is none.
    void* getID() const { return m_id; }

private:
    // The host's functions when there is a host parameter to use them on.
    LWVParmFuncs* hostFunctions() const { return m_id != nullptr ? globPtr : nullptr; }
    void assign(const double* value) {
        x = value[0];
        y = value[1];
        z = value[2];
    }
    void destroyParameter() noexcept;

    LWVParmID m_id = nullptr;
};

} // namespace plx
