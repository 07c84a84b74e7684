/* Bare Extended Spot Info, Time Info and Single Light Lambert. */
#include <stdint.h>

#include "bench/bare/bare_node.h"
#include "hostapi/lwscene.h"

static const BareConnector noInputs[] = {{LW_CONNECTION_NONE, NULL}};

/* Extended Spot Info: the polygon number output. */
static const BareConnector spotOutputs[] = {{LW_CONNECTION_INTEGER, "Object ID"},
                                            {LW_CONNECTION_INTEGER, "Ray Source ID"},
                                            {LW_CONNECTION_INTEGER, "Polygon Number"},
                                            {LW_CONNECTION_NONE, NULL}};

static void spotInfo(LWInstance instance, LWNodalAccess* access, NodeOutputID output,
                     NodeValue value) {
    const BareNode* node = instance;
    if (output == node->out[2]) {
        bareOutputs->setValue(value, &access->polygonIndex);
    }
}

static const BareServer spotInfoServer = {
    "BareQuarnExSpotInfo", noInputs, spotOutputs, 0, spotInfo, NULL, NULL, NULL};
BARE_ACTIVATION(bareActivateSpotInfo, spotInfoServer)

/* Time Info: the time output, kept at each new time. */
typedef struct TimeState {
    double seconds;
} TimeState;

static const BareConnector timeOutputs[] = {{LW_CONNECTION_SCALAR, "Time"},
                                            {LW_CONNECTION_INTEGER, "Frame"},
                                            {LW_CONNECTION_SCALAR, "Frames per Second"},
                                            {LW_CONNECTION_NONE, NULL}};

static void timeInfo(LWInstance instance, LWNodalAccess* access, NodeOutputID output,
                     NodeValue value) {
    const BareNode* node = instance;
    (void)access;
    if (output == node->out[0]) {
        bareOutputs->setValue(value, &((const TimeState*)node->state)->seconds);
    }
}

static LWError keepTime(BareNode* node, LWFrame frame, LWTime time) {
    (void)frame;
    ((TimeState*)node->state)->seconds = time;
    return NULL;
}

static const BareServer timeInfoServer = {
    "BareQuarnTimeInfo", noInputs, timeOutputs, sizeof(TimeState), timeInfo, NULL, keepTime, NULL};
BARE_ACTIVATION(bareActivateTimeInfo, timeInfoServer)

/* Single Light Lambert: the scene's first light, found at each new time; the colour output. */
typedef struct LambertState {
    LWItemID light;
} LambertState;

static const BareConnector lambertOutputs[] = {
    {LW_CONNECTION_COLOUR, "Colour"}, {LW_CONNECTION_INTEGER, "isLit"}, {LW_CONNECTION_NONE, NULL}};

static void lambert(LWInstance instance, LWNodalAccess* access, NodeOutputID output,
                    NodeValue value) {
    const BareNode* node = instance;
    const LWItemID light = ((const LambertState*)node->state)->light;
    if (light == NULL || access->illuminate == NULL || output != node->out[0]) {
        return;
    }
    double colour[3] = {0.0, 0.0, 0.0};
    double direction[3] = {0.0, 0.0, 0.0};
    const int lit = access->illuminate(light, access->wPos, direction, colour);
    const double d = -(access->wNorm[0] * direction[0] + access->wNorm[1] * direction[1] +
                       access->wNorm[2] * direction[2]);
    const double factor = d >= 0.0 ? (d < 1.0 ? d : 1.0) : 0.0;
    colour[0] *= factor;
    colour[1] *= factor;
    colour[2] *= factor;
    if (lit != 0) {
        bareOutputs->setValue(value, colour);
    }
}

static LWError findLight(BareNode* node, LWFrame frame, LWTime time) {
    (void)frame;
    (void)time;
    const LWItemInfo* items = bareGlobal(LWITEMINFO_GLOBAL, LW_USE_TRANSIENT);
    ((LambertState*)node->state)->light = items != NULL ? items->first(LWI_LIGHT, NULL) : NULL;
    return NULL;
}

static const BareServer lambertServer = {"BareQuarnSingleLambertNode",
                                         noInputs,
                                         lambertOutputs,
                                         sizeof(LambertState),
                                         lambert,
                                         NULL,
                                         findLight,
                                         NULL};
BARE_ACTIVATION(bareActivateLambert, lambertServer)
