/* Example Gain: a node whose output is its Colour input times a gain. While nothing is
 * connected to the input, the colour is the one set on the node's panel. The node saves both
 * settings, and reads them back, in either of the host's file forms. */
#include <float.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>

#include "example.h"
#include "lwhost.h"
#include "lwio.h"
#include "lwnode.h"
#include "lwnodefuncs.h"
#include "lwxpanel.h"

typedef struct GainSettings {
    double colour[3];
    double gain;
} GainSettings;

static const GainSettings defaults = {{0.8, 0.8, 0.8}, 1.0};

typedef struct GainNode {
    GainSettings settings;
    NodeInputID colourIn;
    NodeOutputID colourOut;
    /* Acquired for the node's life; a table the host did not offer stays null. */
    const LWNodeInputFuncs* inputs;
    const LWNodeOutputFuncs* outputs;
    /* The node's panel, made at the first interface activation, and the table that made it. */
    const LWXPanelFuncs* xpanels;
    LWXPanelID panel;
    char description[64];
} GainNode;

/* ---- Instances: made, copied and destroyed by the host from its interface thread ---- */

static void releaseGlobal(const char* name, const void* table) {
    if (table != NULL) {
        exampleGlobal(name, LW_USE_RELEASE);
    }
}

static void destroy(LWInstance instance) {
    GainNode* node = instance;
    if (node->panel != NULL) {
        node->xpanels->destroy(node->panel);
    }
    releaseGlobal(LWXPANEL_GLOBAL, node->xpanels);
    releaseGlobal(LW_NODE_INPUT_FUNCS_GLOBAL, node->inputs);
    releaseGlobal(LW_NODE_OUTPUT_FUNCS_GLOBAL, node->outputs);
    free(node);
}

/* The node shows and computes the same whatever is connected: events change nothing. */
static int inputEvent(void* instance, NodeInputID input, int event, ConnectionType type) {
    (void)instance;
    (void)input;
    (void)event;
    (void)type;
    return 1;
}

/* context is the host's node: inputs and outputs are made on it and stay with it. */
static LWInstance create(void* priv, void* context, LWError* error) {
    (void)priv;
    GainNode* node = calloc(1, sizeof *node);
    if (node == NULL) {
        *error = "Example Gain: out of memory";
        return NULL;
    }
    node->settings = defaults;
    node->inputs = exampleGlobal(LW_NODE_INPUT_FUNCS_GLOBAL, LW_USE_ACQUIRE);
    node->outputs = exampleGlobal(LW_NODE_OUTPUT_FUNCS_GLOBAL, LW_USE_ACQUIRE);
    if (node->inputs == NULL || node->outputs == NULL) {
        destroy(node);
        *error = "Example Gain: the host offers no node inputs or outputs";
        return NULL;
    }
    node->colourIn = node->inputs->create(context, LW_CONNECTION_COLOUR, "Colour", &inputEvent);
    node->colourOut = node->outputs->create(context, LW_CONNECTION_COLOUR, "Colour");
    if (node->colourIn == NULL || node->colourOut == NULL) {
        destroy(node);
        *error = "Example Gain: the host made no Colour input or output for the node";
        return NULL;
    }
    return node;
}

static LWError copy(LWInstance to, LWInstance from) {
    ((GainNode*)to)->settings = ((const GainNode*)from)->settings;
    return NULL;
}

/* A short line the host shows in its lists; it lives in the node until the next call. */
static const char* describe(LWInstance instance) {
    GainNode* node = instance;
    snprintf(node->description, sizeof node->description, "Gain %g", node->settings.gain);
    return node->description;
}

/* ---- Saved settings: one block per setting, the same code for both file forms ---- */

enum { COLOUR_BLOCK, GAIN_BLOCK };
/* The object form writes the identifier, the scene form the token. */
static const LWBlockIdent blocks[] = {{LW_BLOCK_ID('C', 'O', 'L', 'R'), "Colour"},
                                      {LW_BLOCK_ID('G', 'A', 'I', 'N'), "Gain"},
                                      {0, NULL}};

static LWError save(LWInstance instance, const LWSaveState* state) {
    const GainNode* node = instance;
    state->beginBlock(state->handle, &blocks[COLOUR_BLOCK], 1);
    state->writeF8(state->handle, node->settings.colour, 3);
    state->endBlock(state->handle);
    state->beginBlock(state->handle, &blocks[GAIN_BLOCK], 1);
    state->writeF8(state->handle, &node->settings.gain, 1);
    state->endBlock(state->handle);
    return NULL;
}

/* NaN fails both comparisons, and an infinity one of them. */
static int allFinite(const double* values, int count) {
    for (int i = 0; i < count; ++i) {
        if (!(values[i] >= -DBL_MAX && values[i] <= DBL_MAX)) {
            return 0;
        }
    }
    return 1;
}

/* Reads count finite numbers of the current block into values; fault when there are fewer
 * or one is not finite, values then left as they were. */
static LWError readNumbers(const LWLoadState* state, double* values, int count, LWError fault) {
    double read[3];
    if (state->readF8(state->handle, read, count) != count || !allFinite(read, count)) {
        return fault;
    }
    for (int i = 0; i < count; ++i) {
        values[i] = read[i];
    }
    return NULL;
}

/* Blocks come in any order and may be missing (a setting then keeps its value); blocks of
 * other identifiers are passed over by the host. Damaged data changes nothing of the node. */
static LWError load(LWInstance instance, const LWLoadState* state) {
    GainNode* node = instance;
    GainSettings loaded = node->settings;
    LWError error = NULL;
    LWID id;
    while (error == NULL && (id = state->findBlock(state->handle, blocks)) != 0) {
        if (id == blocks[COLOUR_BLOCK].id) {
            error = readNumbers(state, loaded.colour, 3,
                                "Example Gain: the saved colour is not three finite numbers");
        } else {
            error = readNumbers(state, &loaded.gain, 1,
                                "Example Gain: the saved gain is not a finite number");
        }
        state->endBlock(state->handle);
    }
    if (error == NULL) {
        node->settings = loaded;
    }
    return error;
}

/* ---- Evaluation: from any render thread, several at once; reads the node, writes nothing ---- */

static void evaluate(LWInstance instance, LWNodalAccess* access, NodeOutputID output,
                     NodeValue value) {
    const GainNode* node = instance;
    if (output != node->colourOut) {
        return;
    }
    double colour[3] = {node->settings.colour[0], node->settings.colour[1],
                        node->settings.colour[2]};
    /* Left alone when nothing is connected. */
    node->inputs->evaluate(node->colourIn, access, colour);
    for (int i = 0; i < 3; ++i) {
        colour[i] *= node->settings.gain;
    }
    node->outputs->setValue(value, colour);
}

/* The host allocates the record and the tables it points to, this function fills them, and
 * they live while the host uses the server; a null table pointer means the host does not
 * want that table. An entry left null is one the node does without. */
int exampleGainActivate(int version, GlobalFunc* global, void* local, void* serverData) {
    (void)serverData;
    if (version < 1 || version > LW_NODE_HANDLER_VERSION || local == NULL) {
        return LW_ACTIVATE_BADVERSION;
    }
    exampleGlobal = global;
    /* Version 2 only adds flags after the fields of version 1. */
    LWNodeHandler1* record = local;
    if (record->inst != NULL) {
        record->inst->priv = NULL;
        record->inst->create = &create;
        record->inst->destroy = &destroy;
        record->inst->copy = &copy;
        record->inst->load = &load;
        record->inst->save = &save;
        record->inst->descln = &describe;
    }
    if (record->item != NULL) {
        record->item->useItems = NULL;
        record->item->changeID = NULL;
    }
    if (record->rend != NULL) {
        record->rend->init = NULL;
        record->rend->cleanup = NULL;
        record->rend->newTime = NULL;
    }
    record->evaluate = &evaluate;
    record->customPreview = NULL;
    if (version >= 2) {
        ((LWNodeHandler*)local)->flags = NULL;
    }
    return LW_ACTIVATE_OK;
}

/* ---- The panel: an XPanel of the view kind, whose values live in the node ---- */

enum { COLOUR_CONTROL = 0x8001, GAIN_CONTROL = 0x8002 };

static LWXPanelControl controls[] = {
    {COLOUR_CONTROL, "Colour", "color"}, {GAIN_CONTROL, "Gain", "float"}, {0, NULL, NULL}};
/* A control shows the value of the same ID. */
static LWXPanelDataDesc values[] = {
    {COLOUR_CONTROL, "Colour", "color"}, {GAIN_CONTROL, "Gain", "float"}, {0, NULL, NULL}};

static void* panelGet(void* instance, unsigned int vid) {
    GainNode* node = instance;
    switch (vid) {
    case COLOUR_CONTROL:
        return node->settings.colour;
    case GAIN_CONTROL:
        return &node->settings.gain;
    default:
        return NULL;
    }
}

/* A value that is not finite is refused: the control shows the value the node kept. */
static int panelSet(void* instance, unsigned int vid, void* value) {
    GainNode* node = instance;
    const double* numbers = value;
    switch (vid) {
    case COLOUR_CONTROL:
        if (!allFinite(numbers, 3)) {
            return LWXP_REFRESH_CONTROL;
        }
        for (int i = 0; i < 3; ++i) {
            node->settings.colour[i] = numbers[i];
        }
        return LWXP_REFRESH_NONE;
    case GAIN_CONTROL:
        if (!allFinite(numbers, 1)) {
            return LWXP_REFRESH_CONTROL;
        }
        node->settings.gain = numbers[0];
        return LWXP_REFRESH_NONE;
    default:
        return LWXP_REFRESH_NONE;
    }
}

/* A value set on the panel: the host renders the node's previews again. */
static void panelChanged(LWXPanelID panel, unsigned int cid, unsigned int vid, int event) {
    (void)cid;
    (void)vid;
    if (event != LWXP_EVENT_VALUE) {
        return;
    }
    const LWXPanelFuncs* xpanels = exampleGlobal(LWXPANEL_GLOBAL, LW_USE_TRANSIENT);
    /* This global answers a function, which ISO C converts through an integer. */
    LWInstUpdate* update =
        (LWInstUpdate*)(uintptr_t)exampleGlobal(LW_INSTANCE_UPDATE_GLOBAL, LW_USE_TRANSIENT);
    if (xpanels != NULL && update != NULL) {
        update(LW_NODE_HANDLER_CLASS, xpanels->getData(panel, 0));
    }
}

/* The host destroyed the panel (the user closed it, or the host ends): the node forgets it. */
static void panelDestroyed(void* instance) {
    ((GainNode*)instance)->panel = NULL;
}

/* A tag or a function as a word of a hint list. */
#define HINT_WORD(word) ((LWXPanelHint)(uintptr_t)(word))

static LWXPanelID makePanel(GainNode* node) {
    LWXPanelID panel = node->xpanels->create(LWXP_PANEL_VIEW, controls);
    if (panel == NULL) {
        return NULL;
    }
    node->xpanels->describe(panel, values, &panelGet, &panelSet);
    node->xpanels->viewInst(panel, node);
    node->xpanels->setData(panel, 0, node);
    LWXPanelHint hints[] = {HINT_WORD(LWXP_HINT_CHANGE_NOTIFY),
                            HINT_WORD(&panelChanged),
                            HINT_WORD(LWXP_HINT_DESTROY_NOTIFY),
                            HINT_WORD(&panelDestroyed),
                            node,
                            NULL};
    node->xpanels->hint(panel, 0, hints);
    return panel;
}

/* The host allocates the interface record and fills its instance; this function hands back
 * the panel in it. The record lives for the call only: the node keeps its panel itself. */
int exampleGainInterface(int version, GlobalFunc* global, void* local, void* serverData) {
    (void)serverData;
    if (version < LWINTERFACE_VERSION) {
        return LW_ACTIVATE_BADVERSION;
    }
    exampleGlobal = global;
    LWInterface* record = local;
    if (record == NULL) {
        return LW_ACTIVATE_OK;
    }
    GainNode* node = record->inst;
    if (node != NULL && node->xpanels == NULL) {
        node->xpanels = global(LWXPANEL_GLOBAL, LW_USE_ACQUIRE);
    }
    if (node != NULL && node->xpanels != NULL && node->panel == NULL) {
        node->panel = makePanel(node);
    }
    record->panel = node != NULL ? node->panel : NULL;
    record->options = NULL;
    record->command = NULL;
    return LW_ACTIVATE_OK;
}
