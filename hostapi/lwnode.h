/* Nodes of the host's Node Editor: connection types, the values they carry, the render data of
 * one shaded spot, and the activation record of the "NodeHandler" class. */
#ifndef QUARN_HOSTAPI_LWNODE_H
#define QUARN_HOSTAPI_LWNODE_H

#include "lwhandler.h"
#include "lwtypes.h"

#ifdef __cplusplus
extern "C" {
#endif

#define LW_NODE_HANDLER_CLASS "NodeHandler"
#define LW_NODE_INTERFACE_CLASS "NodeInterface"

/* The kind of value an input or output carries. */
typedef enum en_ConnectionType {
    LW_CONNECTION_NONE = 0,
    LW_CONNECTION_COLOUR = 1,   /* three doubles: red, green, blue */
    LW_CONNECTION_SCALAR = 2,   /* one double */
    LW_CONNECTION_VECTOR = 3,   /* three doubles */
    LW_CONNECTION_INTEGER = 4,  /* one 32-bit int */
    LW_CONNECTION_FUNCTION = 5, /* a function of the host; no node of the module uses it */
    LW_CONNECTION_MATERIAL = 6  /* one LWNodalMaterial */
} ConnectionType;

/* The value of a material connection: five channels, thirteen doubles. */
typedef struct st_LWNodalMaterial {
    double diffuse[3];
    double specular[3];
    double reflection[3];
    double refraction[3];
    double transparency;
} LWNodalMaterial;

#ifdef __cplusplus
static_assert(sizeof(LWNodalMaterial) == 104, "a nodal material is thirteen doubles");
#else
_Static_assert(sizeof(LWNodalMaterial) == 104, "a nodal material is thirteen doubles");
#endif

/* Host handles of the node interface; the null handle is 0. */
typedef void* NodeID;
typedef void* NodeInputID;
typedef void* NodeOutputID;
/* The host's slot for the result of one evaluation, filled through the output table. */
typedef void* NodeValue;
typedef void* LWPolID;

/* Asks the host how one light reaches a spot: fills the direction the light travels and its
 * colour there, and answers non-zero when the light reaches the spot. */
typedef int LWIlluminateFunc(LWItemID light, const double position[3], double direction[3],
                             double colour[3]);

/* The render data of one shaded spot, handed to every evaluation and on to upstream nodes. */
typedef struct st_LWNodalAccess {
    int sampleThread;             /* number of the render thread evaluating the spot, from 0 */
    int bounces;                  /* ray depth: 0 for camera rays, one more per bounce */
    LWItemID sourceID;            /* the item that cast the ray reaching the spot; null when none */
    LWItemID objectID;            /* the object the spot lies on */
    LWPolID polygon;              /* the polygon the spot lies on */
    int polygonIndex;             /* that polygon's index in its object */
    double wPos[3];               /* world position of the spot */
    double wNorm[3];              /* world normal (unit length), smoothed */
    double gNorm[3];              /* geometric normal of the polygon (unit length) */
    double oPos[3];               /* position in the object's own coordinates */
    double rayDir[3];             /* direction of the incoming ray (unit length) */
    double rayLength;             /* distance the ray travelled to the spot */
    double spotSize;              /* approximate diameter of the spot */
    double time;                  /* the time of the sample, in seconds */
    LWIlluminateFunc* illuminate; /* null when the host offers no lighting */
    void* hostData; /* the host's own context of this sample; plug-ins leave it alone */
} LWNodalAccess;

/* The activation record of "NodeHandler", version 1: the three instance tables and the node
 * callbacks.
 * A null table pointer: the host wants none of that table.
 * Owner: the host allocates it, the activation fills it; it lives as long as the host's node. */
typedef struct st_LWNodeHandler1 {
    LWInstanceFuncs* inst;
    LWItemFuncs* item;
    LWRenderFuncs* rend;
    void (*evaluate)(LWInstance instance, LWNodalAccess* access, NodeOutputID output,
                     NodeValue value);
    void (*customPreview)(LWInstance instance, int width, int height);
} LWNodeHandler1;

/* Version 2 adds the flags callback at the end.
 * Owner: the host allocates it, the activation fills it; it lives as long as the host's node. */
typedef struct st_LWNodeHandler {
    LWInstanceFuncs* inst;
    LWItemFuncs* item;
    LWRenderFuncs* rend;
    void (*evaluate)(LWInstance instance, LWNodalAccess* access, NodeOutputID output,
                     NodeValue value);
    void (*customPreview)(LWInstance instance, int width, int height);
    unsigned int (*flags)(LWInstance instance);
} LWNodeHandler;

#define LW_NODE_HANDLER_VERSION 2

/* Input events, handed to the input-event callback of the node that owns the input. */
enum { LW_INPUT_CONNECTED = 0, LW_INPUT_DISCONNECTED = 1, LW_INPUT_SOURCE_DESTROYED = 2 };

/* The input-event callback: the instance, its input, the event, and the connection type of
 * the output at the other end. */
typedef int NodeInputEventFunc(void* instance, NodeInputID input, int event, ConnectionType type);

#ifdef __cplusplus
}
#endif

#endif
