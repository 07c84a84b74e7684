#include "host/parameters/parameter_service.h"

#include "host/core/host.h"

namespace quarn::host {

namespace {

// Nothing thrown in the host may reach the module.
template <class Result, class Body>
Result onHost(Result none, Body&& body) noexcept {
    Host* host = Host::active();
    if (host == nullptr) {
        return none;
    }
    try {
        return body(*host);
    } catch (...) {
        return none;
    }
}

LWVParmID create(int type, int textureType) {
    return onHost(LWVParmID{nullptr}, [&](Host& h) {
        return h.faults().failHere("a parameter") ? LWVParmID{nullptr}
                                                  : h.parameters().create(type, textureType);
    });
}
void destroy(LWVParmID parm) {
    onHost(0, [&](Host& h) {
        h.parameters().destroy(parm);
        return 0;
    });
}
void setup(LWVParmID parm, const char* channelName, LWChanGroupID group, LWTxtrContextID,
           LWVParmEventFunc*, const char* pluginName, void*) {
    onHost(0, [&](Host& h) {
        h.parameters().setup(parm, channelName, group, pluginName);
        return 0;
    });
}
LWError copy(LWVParmID to, LWVParmID from) {
    return onHost(LWError{"no host"}, [&](Host& h) { return h.parameters().copy(to, from); });
}
LWError load(LWVParmID parm, const LWLoadState* state) {
    return onHost(LWError{"no host"}, [&](Host& h) { return h.parameters().load(parm, state); });
}
LWError save(LWVParmID parm, const LWSaveState* state) {
    return onHost(LWError{"no host"}, [&](Host& h) { return h.parameters().save(parm, state); });
}
double getVal(LWVParmID parm, LWTime time, st_LWMicropol*, double* result) {
    return onHost(0.0, [&](Host& h) { return h.parameters().getValue(parm, time, result); });
}
int setVal(LWVParmID parm, const double* value) {
    return onHost(0, [&](Host& h) { return h.parameters().setValue(parm, value); });
}
int getState(LWVParmID parm) {
    return onHost(0, [&](Host& h) { return h.parameters().state(parm); });
}
void setState(LWVParmID parm, int state) {
    onHost(0, [&](Host& h) {
        h.parameters().setState(parm, state);
        return 0;
    });
}

LWChanGroupID createGroup(LWChanGroupID parent, const char* name) {
    return onHost(LWChanGroupID{nullptr}, [&](Host& h) {
        if (h.faults().failHere("a channel group")) {
            return LWChanGroupID{nullptr};
        }
        return h.channelGroups().create(name != nullptr ? name : "", parent);
    });
}
void destroyGroup(LWChanGroupID group) {
    onHost(0, [&](Host& h) {
        h.channelGroups().destroy(group);
        return 0;
    });
}

} // namespace

LWVParmFuncs* parameterTable() {
    static LWVParmFuncs table{&create, &destroy, &setup,  &copy,     &load,
                              &save,   &getVal,  &setVal, &getState, &setState};
    return &table;
}

LWEnvelopeFuncs* envelopeTable() {
    static LWEnvelopeFuncs table{&createGroup, &destroyGroup};
    return &table;
}

void offerParameterServices(GlobalRegistry& globals) {
    globals.offer(LWVPARMFUNCS_GLOBAL, [] { return static_cast<void*>(parameterTable()); });
    globals.offer(LWENVELOPEFUNCS_GLOBAL, [] { return static_cast<void*>(envelopeTable()); });
}

} // namespace quarn::host
