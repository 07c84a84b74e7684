/* The callback tables through which the host drives every plug-in instance. */
#ifndef QUARN_HOSTAPI_LWHANDLER_H
#define QUARN_HOSTAPI_LWHANDLER_H

#include "lwtypes.h"

#ifdef __cplusplus
extern "C" {
#endif

struct st_LWLoadState;
struct st_LWSaveState;

/* Instance table: filled by the activation of every server.
 * Owner: the host allocates it, the activation fills it; it lives as long as what was activated. */
typedef struct st_LWInstanceFuncs {
    void* priv;
    LWInstance (*create)(void* priv, void* context, LWError* error);
    void (*destroy)(LWInstance instance);
    LWError (*copy)(LWInstance to, LWInstance from);
    LWError (*load)(LWInstance instance, const struct st_LWLoadState* state);
    LWError (*save)(LWInstance instance, const struct st_LWSaveState* state);
    /* The text stays valid and unchanged until the next call on the same instance. */
    const char* (*descln)(LWInstance instance);
} LWInstanceFuncs;

/* Item table: the scene items an instance uses, and their renumbering. The ID pairs of
 * changeID are (old, new), closed by a pair whose old ID is null.
 * Owner: the host allocates it, the activation fills it; it lives as long as what was activated. */
typedef struct st_LWItemFuncs {
    const LWItemID* (*useItems)(LWInstance instance);
    void (*changeID)(LWInstance instance, const LWItemID* idPairs);
} LWItemFuncs;

/* Render table: render start and end, and the move to a new time.
 * Owner: the host allocates it, the activation fills it; it lives as long as what was activated. */
typedef struct st_LWRenderFuncs {
    LWError (*init)(LWInstance instance, int renderMode);
    void (*cleanup)(LWInstance instance);
    LWError (*newTime)(LWInstance instance, LWFrame frame, LWTime time);
} LWRenderFuncs;

/* Render modes handed to init. */
enum { LW_RENDER_MODE_PREVIEW = 0, LW_RENDER_MODE_FINAL = 1 };

#ifdef __cplusplus
}
#endif

#endif
