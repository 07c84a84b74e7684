// The parameter and envelope tables.
#include "host/run/module_tables.h"
#include "host/run/serve.h"

namespace quarn::host {

namespace {

LWVParmID create(int type, int textureType) {
    return serve(LWVParmID{nullptr}, [&](Host& h) {
        return h.faults().failHere("a parameter") ? LWVParmID{nullptr}
                                                  : h.parameters().create(type, textureType);
    });
}
void destroy(LWVParmID parm) {
    serve(0, [&](Host& h) {
        h.parameters().destroy(parm);
        return 0;
    });
}
void setup(LWVParmID parm, const char* channelName, LWChanGroupID group, LWTxtrContextID,
           LWVParmEventFunc*, const char* pluginName, void*) {
    serve(0, [&](Host& h) {
        h.parameters().setup(parm, channelName, group, pluginName);
        return 0;
    });
}
LWError copy(LWVParmID to, LWVParmID from) {
    return serve(LWError{"no host"}, [&](Host& h) { return h.parameters().copy(to, from); });
}
LWError load(LWVParmID parm, const LWLoadState* state) {
    return serve(LWError{"no host"}, [&](Host& h) { return h.parameters().load(parm, state); });
}
LWError save(LWVParmID parm, const LWSaveState* state) {
    return serve(LWError{"no host"}, [&](Host& h) { return h.parameters().save(parm, state); });
}
double getVal(LWVParmID parm, LWTime time, st_LWMicropol*, double* result) {
    return serve(0.0, [&](Host& h) { return h.parameters().getValue(parm, time, result); });
}
int setVal(LWVParmID parm, const double* value) {
    return serve(0, [&](Host& h) { return h.parameters().setValue(parm, value); });
}
int getState(LWVParmID parm) {
    return serve(0, [&](Host& h) { return h.parameters().state(parm); });
}
void setState(LWVParmID parm, int state) {
    serve(0, [&](Host& h) {
        h.parameters().setState(parm, state);
        return 0;
    });
}

LWChanGroupID createGroup(LWChanGroupID parent, const char* name) {
    return serve(LWChanGroupID{nullptr}, [&](Host& h) {
        if (h.faults().failHere("a channel group")) {
            return LWChanGroupID{nullptr};
        }
        return h.channelGroups().create(name != nullptr ? name : "", parent);
    });
}
void destroyGroup(LWChanGroupID group) {
    serve(0, [&](Host& h) {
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

} // namespace quarn::host
