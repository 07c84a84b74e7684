// Variant parameters ("LWVParmFuncs 2"): values of one or three components, each with an
// optional envelope, kept in channel groups. Destroying a group destroys its parameters.
#pragma once

#include <array>
#include <cstddef>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "host/parameters/channel_groups.h"
#include "host/parameters/envelope.h"
#include "hostapi/lwio.h"
#include "hostapi/lwvparm.h"

namespace quarn::host {

// What the host holds of one parameter, as a copy for the caller.
struct ParameterInfo {
    int type = 0;
    int components = 1;
    std::string channelName;
    std::string pluginName;
    ChannelGroups::GroupID group = nullptr;
    std::array<double, 3> value{};
    bool enveloped = false;
    std::array<Envelope, 3> envelopes;
};

class Parameters {
public:
    using ID = void*;

    explicit Parameters(ChannelGroups& groups);
    Parameters(const Parameters&) = delete;
    Parameters& operator=(const Parameters&) = delete;
    ~Parameters();

    // A parameter of a known type (0x10 to 0x50, plus 1 for three components), or null.
    ID create(int type, int textureType);
    // Unknown identifiers are ignored by every call; those that answer an error text say so.
    void destroy(ID id);
    // A group the host does not know leaves the parameter outside any group.
    void setup(ID id, const char* channelName, ChannelGroups::GroupID group,
               const char* pluginName);
    LWError copy(ID to, ID from);
    LWError load(ID id, const LWLoadState* state);
    LWError save(ID id, const LWSaveState* state);
    // Writes the parameter's components at time into result (if not null); answers the first.
    double getValue(ID id, double time, double* result) const;
    // Takes the parameter's components from value; components that are not finite are refused.
    // With envelopes on, the value becomes a key at the edit time. Answers the components set.
    int setValue(ID id, const double* value);
    int state(ID id) const;
    void setState(ID id, int state);

    // The host's own side: what a user does in the envelope editor.
    bool setKey(ID id, int component, double time, double value);
    void setEditTime(double time);
    double editTime() const { return m_editTime; }
    bool contains(ID id) const;
    std::size_t size() const;
    std::optional<ParameterInfo> info(ID id) const;

    static int componentsOf(int type) { return (type & 0xF) == 1 ? 3 : 1; }

private:
    ParameterInfo* find(ID id) const;
    void destroyGroup(ChannelGroups::GroupID group);

    ChannelGroups& m_groups;
    // The group listener outlives this object in the groups; it checks this first.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    mutable std::mutex m_mutex;
    std::map<ID, std::unique_ptr<ParameterInfo>> m_parameters;
    double m_editTime = 0.0;
};

} // namespace quarn::host
