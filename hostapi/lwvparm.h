/* "LWVParmFuncs 2": variant parameters, values of one or three components that may carry an
 * envelope per component. */
#ifndef QUARN_HOSTAPI_LWVPARM_H
#define QUARN_HOSTAPI_LWVPARM_H

#include "lwio.h"
#include "lwtypes.h"

#ifdef __cplusplus
extern "C" {
#endif

#define LWVPARMFUNCS_GLOBAL "LWVParmFuncs 2"

typedef void* LWVParmID;
typedef void* LWChanGroupID;
typedef void* LWTxtrContextID;
struct st_LWMicropol;

/* Parameter types: the low nibble of a colour is its component count. */
#define LW_VPARM_NUMBER 0x10
#define LW_VPARM_PERCENT 0x20
#define LW_VPARM_ANGLE 0x40
#define LW_VPARM_COLOUR 0x51

/* Texture type of a parameter without a texture. */
#define LW_VPARM_NO_TEXTURE (-1)

/* State bits: the parameter carries envelopes. A state without it switches them off. */
#define LW_VPARM_STATE_ENVELOPE 0x1

/* Told of changes to a parameter; answers 0. */
typedef int LWVParmEventFunc(LWVParmID parm, void* userData, int eventCode, void* eventData);

typedef struct st_LWVParmFuncs {
    LWVParmID (*create)(int type, int textureType);
    void (*destroy)(LWVParmID parm);
    void (*setup)(LWVParmID parm, const char* channelName, LWChanGroupID group,
                  LWTxtrContextID textureContext, LWVParmEventFunc* eventFunc,
                  const char* pluginName, void* userData);
    LWError (*copy)(LWVParmID to, LWVParmID from);
    /* Load and save in the host's own form at the current position of the state. */
    LWError (*load)(LWVParmID parm, const LWLoadState* state);
    LWError (*save)(LWVParmID parm, const LWSaveState* state);
    /* Writes the value at that time (one or three components) and answers the first. */
    double (*getVal)(LWVParmID parm, LWTime time, struct st_LWMicropol* mp, double* result);
    /* Sets the value from one or three components; answers the components taken. */
    int (*setVal)(LWVParmID parm, const double* value);
    int (*getState)(LWVParmID parm);
    void (*setState)(LWVParmID parm, int state);
} LWVParmFuncs;

#ifdef __cplusplus
}
#endif

#endif
