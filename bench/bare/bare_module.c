/* The bare module's descriptor, server table and the instance and render tables every bare
 * node shares. */
#include <stdlib.h>

#include "bench/bare/bare_node.h"
#include "hostapi/lwmodule.h"

#if defined(_WIN32)
#define BARE_EXPORTED __declspec(dllexport)
#else
#define BARE_EXPORTED __attribute__((visibility("default")))
#endif

const LWNodeInputFuncs* bareInputs = NULL;
const LWNodeOutputFuncs* bareOutputs = NULL;
const LWNodeUtilityFuncs* bareUtility = NULL;
GlobalFunc* bareGlobal = NULL;

static int liveNodes = 0;

static int noticeInput(void* instance, NodeInputID input, int event, ConnectionType type) {
    (void)instance;
    (void)input;
    (void)event;
    (void)type;
    return 1;
}

/* The node tables are held from the first node's creation to the last one's end, as a node
 * of the module holds its accessors. */
static int acquireTables(void) {
    if (liveNodes++ == 0) {
        bareInputs = bareGlobal(LW_NODE_INPUT_FUNCS_GLOBAL, LW_USE_ACQUIRE);
        bareOutputs = bareGlobal(LW_NODE_OUTPUT_FUNCS_GLOBAL, LW_USE_ACQUIRE);
        bareUtility = bareGlobal(LW_NODE_UTILITY_FUNCS_GLOBAL, LW_USE_ACQUIRE);
    }
    return bareInputs != NULL && bareOutputs != NULL && bareUtility != NULL;
}

/* Only what was found is released: a host that had no such table counted no use of it. */
static void releaseTables(void) {
    if (--liveNodes == 0) {
        if (bareInputs != NULL) {
            bareGlobal(LW_NODE_INPUT_FUNCS_GLOBAL, LW_USE_RELEASE);
        }
        if (bareOutputs != NULL) {
            bareGlobal(LW_NODE_OUTPUT_FUNCS_GLOBAL, LW_USE_RELEASE);
        }
        if (bareUtility != NULL) {
            bareGlobal(LW_NODE_UTILITY_FUNCS_GLOBAL, LW_USE_RELEASE);
        }
        bareInputs = NULL;
        bareOutputs = NULL;
        bareUtility = NULL;
    }
}

static void destroy(LWInstance instance) {
    BareNode* node = instance;
    free(node->state);
    free(node);
    releaseTables();
}

static LWInstance create(void* priv, void* context, LWError* error) {
    const BareServer* server = priv;
    BareNode* node = calloc(1, sizeof(BareNode));
    if (node == NULL) {
        *error = "out of memory";
        return NULL;
    }
    node->server = server;
    node->id = context;
    node->state = server->stateSize > 0 ? calloc(1, server->stateSize) : NULL;
    if (!acquireTables() || (server->stateSize > 0 && node->state == NULL)) {
        destroy(node);
        *error = "the host's node tables are missing";
        return NULL;
    }
    for (int i = 0; server->inputs[i].name != NULL && i < BARE_MAX_INPUTS; ++i) {
        node->in[i] = bareInputs->create(context, server->inputs[i].type, server->inputs[i].name,
                                         &noticeInput);
    }
    for (int i = 0; server->outputs[i].name != NULL && i < BARE_MAX_OUTPUTS; ++i) {
        node->out[i] =
            bareOutputs->create(context, server->outputs[i].type, server->outputs[i].name);
    }
    return node;
}

static LWError copy(LWInstance to, LWInstance from) {
    (void)to;
    (void)from;
    return NULL;
}

static LWError load(LWInstance instance, const struct st_LWLoadState* state) {
    (void)instance;
    (void)state;
    return NULL;
}

static LWError save(LWInstance instance, const struct st_LWSaveState* state) {
    (void)instance;
    (void)state;
    return NULL;
}

static const char* describe(LWInstance instance) {
    (void)instance;
    return "bare node";
}

static LWError init(LWInstance instance, int mode) {
    BareNode* node = instance;
    return node->server->init != NULL ? node->server->init(node, mode) : NULL;
}

static void cleanup(LWInstance instance) {
    BareNode* node = instance;
    if (node->server->cleanup != NULL) {
        node->server->cleanup(node);
    }
}

static LWError newTime(LWInstance instance, LWFrame frame, LWTime time) {
    BareNode* node = instance;
    return node->server->newTime != NULL ? node->server->newTime(node, frame, time) : NULL;
}

int bareActivate(const BareServer* server, int version, GlobalFunc* global, void* local) {
    if (version < 1 || version > LW_NODE_HANDLER_VERSION || local == NULL) {
        return LW_ACTIVATE_BADVERSION;
    }
    bareGlobal = global;
    LWNodeHandler1* record = local;
    /* A null table: the host wants none of it. */
    if (record->inst != NULL) {
        record->inst->priv = (void*)server;
        record->inst->create = &create;
        record->inst->destroy = &destroy;
        record->inst->copy = &copy;
        record->inst->load = &load;
        record->inst->save = &save;
        record->inst->descln = &describe;
    }
    if (record->rend != NULL) {
        record->rend->init = &init;
        record->rend->cleanup = &cleanup;
        record->rend->newTime = &newTime;
    }
    record->evaluate = server->evaluate;
    record->customPreview = NULL;
    if (version >= 2) {
        ((LWNodeHandler*)local)->flags = NULL;
    }
    return LW_ACTIVATE_OK;
}

static ServerTagInfo tags[] = {{"Bare", LW_TAG_USERNAME}, {NULL, 0}};

static ServerRecord servers[] = {
    {LW_NODE_HANDLER_CLASS, "BareMaterialBlender", bareActivateMaterialBlender, tags},
    {LW_NODE_HANDLER_CLASS, "BareSimpleColourCorrector", bareActivateCorrector, tags},
    {LW_NODE_HANDLER_CLASS, "BareQuarnChannelBlender", bareActivateChannelBlender, tags},
    {LW_NODE_HANDLER_CLASS, "BareQuarnSingleLambertNode", bareActivateLambert, tags},
    {LW_NODE_HANDLER_CLASS, "BareQuarnColourBooster", bareActivateColourBooster, tags},
    {LW_NODE_HANDLER_CLASS, "BareQuarnScalarBooster", bareActivateScalarBooster, tags},
    {LW_NODE_HANDLER_CLASS, "BareQuarnMaterialBooster", bareActivateMaterialBooster, tags},
    {LW_NODE_HANDLER_CLASS, "BareQuarnExSpotInfo", bareActivateSpotInfo, tags},
    {LW_NODE_HANDLER_CLASS, "BareQuarnTimeInfo", bareActivateTimeInfo, tags},
    {LW_NODE_HANDLER_CLASS, "BareQuarnCache", bareActivateCache, tags},
    {NULL, NULL, NULL, NULL}};

static void* startup(void) {
    return (void*)1;
}

static void shutdown(void* serverData) {
    (void)serverData;
}

BARE_EXPORTED ModuleDescriptor _mod_descrip = {LW_MODULE_SYNC, LW_MODULE_VERSION, LW_MACHINE_WIN64,
                                               startup,        shutdown,          servers};
