/* "Animation Envelopes": the channel groups in which plug-ins keep their animation channels. */
#ifndef QUARN_HOSTAPI_LWENVEL_H
#define QUARN_HOSTAPI_LWENVEL_H

#include "lwvparm.h"

#ifdef __cplusplus
extern "C" {
#endif

#define LWENVELOPEFUNCS_GLOBAL "Animation Envelopes"

typedef struct st_LWEnvelopeFuncs {
    /* A new group under parent (null: at the top). */
    LWChanGroupID (*createGroup)(LWChanGroupID parent, const char* name);
    /* Destroys the group with its subgroups and the channels they hold. */
    void (*destroyGroup)(LWChanGroupID group);
} LWEnvelopeFuncs;

#ifdef __cplusplus
}
#endif

#endif
