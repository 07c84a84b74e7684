/* The bare module: the module's nodes written straight onto the host's C interface, with no
 * framework in between. Each node makes the same host calls in the same order as its
 * counterpart in the module (input evaluation through the host's table, the arithmetic, the
 * output's set value), so the two measured side by side show what the framework costs.
 * Benchmarks only: a bare node has no panel, no saved settings and no exception guard, and
 * answers its main output only. */
#ifndef QUARN_BENCH_BARE_NODE_H
#define QUARN_BENCH_BARE_NODE_H

#include <stddef.h>

#include "hostapi/lwnode.h"
#include "hostapi/lwnodefuncs.h"
#include "hostapi/lwtypes.h"

enum { BARE_MAX_INPUTS = 32, BARE_MAX_OUTPUTS = 8 };

/* One input or output of a node's list; a list is closed by a null name. */
typedef struct BareConnector {
    ConnectionType type;
    const char* name;
} BareConnector;

/* One node instance: its host ID, its connectors in list order, and the node's own state. */
typedef struct BareServer BareServer;
typedef struct BareNode {
    const BareServer* server;
    NodeID id;
    NodeInputID in[BARE_MAX_INPUTS];
    NodeOutputID out[BARE_MAX_OUTPUTS];
    void* state;
} BareNode;

typedef void BareEvaluate(LWInstance instance, LWNodalAccess* access, NodeOutputID output,
                          NodeValue value);

/* What the module registers for one node: its connectors, its evaluate callback handed to the
 * host as it is, and the optional render calls on its state. */
struct BareServer {
    const char* name;
    const BareConnector* inputs;
    const BareConnector* outputs;
    size_t stateSize;
    BareEvaluate* evaluate;
    LWError (*init)(BareNode* node, int mode);
    LWError (*newTime)(BareNode* node, LWFrame frame, LWTime time);
    void (*cleanup)(BareNode* node);
};

/* The host's tables, acquired while any bare node lives. */
extern const LWNodeInputFuncs* bareInputs;
extern const LWNodeOutputFuncs* bareOutputs;
extern const LWNodeUtilityFuncs* bareUtility;
extern GlobalFunc* bareGlobal;

/* Fills the host's activation record for server. */
int bareActivate(const BareServer* server, int version, GlobalFunc* global, void* local);

/* Defines the activation function of one server, as the module's table names it. */
#define BARE_ACTIVATION(function, server)                                                          \
    int function(int version, GlobalFunc* global, void* local, void* serverData) {                 \
        (void)serverData;                                                                          \
        return bareActivate(&(server), version, global, local);                                    \
    }

ActivateFunc bareActivateMaterialBlender;
ActivateFunc bareActivateChannelBlender;
ActivateFunc bareActivateColourBooster;
ActivateFunc bareActivateScalarBooster;
ActivateFunc bareActivateMaterialBooster;
ActivateFunc bareActivateSpotInfo;
ActivateFunc bareActivateTimeInfo;
ActivateFunc bareActivateLambert;
ActivateFunc bareActivateCache;
ActivateFunc bareActivateCorrector;

#endif
