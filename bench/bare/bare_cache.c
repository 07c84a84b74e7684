/* Bare Cache: per render thread and ray depth the last spot asked for and its colour; the
 * colour output. */
#include <stdint.h>
#include <stdlib.h>

#include "bench/bare/bare_node.h"
#include "hostapi/lwscene.h"

typedef struct CacheSlot {
    _Alignas(64) int filled;
    LWItemID object;
    LWPolID polygon;
    double position[3];
    double colour[3];
} CacheSlot;

typedef struct CacheState {
    CacheSlot* slots;
    int threads;
    int depths;
    int mode;
} CacheState;

enum { CACHE_MATERIAL, CACHE_SCALAR, CACHE_COLOUR, CACHE_VECTOR, CACHE_INTEGER };

static const BareConnector cacheConnectors[] = {
    {LW_CONNECTION_MATERIAL, "Material"}, {LW_CONNECTION_SCALAR, "Scalar"},
    {LW_CONNECTION_COLOUR, "Colour"},     {LW_CONNECTION_VECTOR, "Vector"},
    {LW_CONNECTION_INTEGER, "Integer"},   {LW_CONNECTION_NONE, NULL}};

static void dropSlots(BareNode* node) {
    CacheState* state = node->state;
    free(state->slots);
    state->slots = NULL;
    state->threads = 0;
    state->depths = 0;
}

static LWError startCache(BareNode* node, int mode) {
    CacheState* state = node->state;
    dropSlots(node);
    state->mode = mode;
    const LWSceneInfo* scene = bareGlobal(LWSCENEINFO_GLOBAL, LW_USE_TRANSIENT);
    if (scene == NULL || scene->numThreads <= 0 || scene->recursionDepth < 0) {
        return NULL;
    }
    const uint64_t count = (uint64_t)scene->numThreads * ((uint64_t)scene->recursionDepth + 1);
    if (count > (UINT64_C(256) << 20) / sizeof(CacheSlot)) {
        return NULL;
    }
    state->slots = aligned_alloc(64, (size_t)count * sizeof(CacheSlot));
    if (state->slots != NULL) {
        for (uint64_t i = 0; i < count; ++i) {
            state->slots[i].filled = 0;
        }
        state->threads = scene->numThreads;
        state->depths = scene->recursionDepth + 1;
    }
    return NULL;
}

static void cacheColour(LWInstance instance, LWNodalAccess* access, NodeOutputID output,
                        NodeValue value) {
    const BareNode* node = instance;
    const CacheState* state = node->state;
    if (output != node->out[CACHE_COLOUR]) {
        return;
    }
    const int thread = access->sampleThread;
    const int depth = access->bounces;
    if (state->slots == NULL || state->mode != LWINIT_RENDER || thread < 0 ||
        thread >= state->threads || depth < 0 || depth >= state->depths) {
        double colour[3] = {0.0, 0.0, 0.0};
        bareInputs->evaluate(node->in[CACHE_COLOUR], access, colour);
        bareOutputs->setValue(value, colour);
        return;
    }
    CacheSlot* slot = &state->slots[(size_t)thread * (size_t)state->depths + (size_t)depth];
    if (!slot->filled || slot->object != access->objectID || slot->polygon != access->polygon ||
        slot->position[0] != access->wPos[0] || slot->position[1] != access->wPos[1] ||
        slot->position[2] != access->wPos[2]) {
        slot->object = access->objectID;
        slot->polygon = access->polygon;
        slot->position[0] = access->wPos[0];
        slot->position[1] = access->wPos[1];
        slot->position[2] = access->wPos[2];
        slot->colour[0] = slot->colour[1] = slot->colour[2] = 0.0;
        bareInputs->evaluate(node->in[CACHE_COLOUR], access, slot->colour);
        slot->filled = 1;
    }
    bareOutputs->setValue(value, slot->colour);
}

static const BareServer cacheServer = {"BareQuarnCache",
                                       cacheConnectors,
                                       cacheConnectors,
                                       sizeof(CacheState),
                                       cacheColour,
                                       startCache,
                                       NULL,
                                       dropSlots};
BARE_ACTIVATION(bareActivateCache, cacheServer)
