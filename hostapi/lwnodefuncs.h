/* The host's node services, handed out as globals: the node itself, its inputs and outputs,
 * and the utility functions. */
#ifndef QUARN_HOSTAPI_LWNODEFUNCS_H
#define QUARN_HOSTAPI_LWNODEFUNCS_H

#include "lwnode.h"

#ifdef __cplusplus
extern "C" {
#endif

#define LW_NODE_FUNCS_GLOBAL "NodeFuncs"
#define LW_NODE_INPUT_FUNCS_GLOBAL "NodeInputFuncs"
#define LW_NODE_INPUT_FUNCS_GLOBAL_2 "NodeInputFuncs 2"
#define LW_NODE_OUTPUT_FUNCS_GLOBAL "NodeOutputFuncs"
#define LW_NODE_UTILITY_FUNCS_GLOBAL "NodeUtilityFuncs"

/* A channel group of the host (the parent of a node's animatable parameters). */
typedef void* LWChanGroupID;

/* "NodeFuncs": the node as the editor shows it. */
typedef struct st_LWNodeFuncs {
    /* The node's name in the editor, unique in its graph ("Channel Blender (1)"). */
    const char* (*nodeName)(NodeID node);
    /* The name of the server the node was made from. */
    const char* (*serverName)(NodeID node);
    /* The node's channel group, made with the node and destroyed with it. */
    LWChanGroupID (*chanGrp)(NodeID node);
    /* Editor colour from three components 0 to 1. */
    void (*setColour)(NodeID node, const double colour[3]);
    /* Editor colour from three components 0 to 255. */
    void (*setColourRGB)(NodeID node, int red, int green, int blue);
    /* What the editor previews on the node (0: the first output). */
    void (*setPreviewType)(NodeID node, int type);
    /* Redraws the node's preview only. */
    void (*updatePreview)(NodeID node);
} LWNodeFuncs;

/* "NodeInputFuncs", and "NodeInputFuncs 2" of hosts from 9.5 on, with the same entries. */
typedef struct st_LWNodeInputFuncs {
    NodeInputID (*create)(NodeID node, ConnectionType type, const char* name,
                          NodeInputEventFunc* event);
    /* Removes an input the node created, with its connection. */
    void (*destroy)(NodeID node, NodeInputID input);
    /* Evaluates what is connected into value (of the input's type) and answers non-zero; with
     * nothing connected, or nothing delivered, value is left alone and the answer is 0. */
    int (*evaluate)(NodeInputID input, LWNodalAccess* access, void* value);
    /* Non-zero when an output is connected. */
    int (*check)(NodeInputID input);
} LWNodeInputFuncs;

/* "NodeOutputFuncs". */
typedef struct st_LWNodeOutputFuncs {
    NodeOutputID (*create)(NodeID node, ConnectionType type, const char* name);
    void (*destroy)(NodeID node, NodeOutputID output);
    /* Delivers the result of one evaluation, laid out by the output's type. */
    void (*setValue)(NodeValue value, const void* result);
} LWNodeOutputFuncs;

/* Blending modes of the utility table, in the host's order. */
enum {
    LW_BLEND_NORMAL = 0,
    LW_BLEND_ADDITIVE,
    LW_BLEND_SUBTRACTIVE,
    LW_BLEND_MULTIPLY,
    LW_BLEND_SCREEN,
    LW_BLEND_DARKEN,
    LW_BLEND_LIGHTEN,
    LW_BLEND_DIFFERENCE,
    LW_BLEND_NEGATIVE,
    LW_BLEND_COLOUR_DODGE,
    LW_BLEND_COLOUR_BURN,
    LW_BLEND_RED,
    LW_BLEND_GREEN,
    LW_BLEND_BLUE,
    LW_BLEND_MODE_COUNT
};

/* "NodeUtilityFuncs". */
typedef struct st_LWNodeUtilityFuncs {
    /* Layers foreground over background with a blending mode; alpha is the background's
     * share (1 gives the background, 0 the mode's full result). */
    void (*blend)(double result[3], const double background[3], const double foreground[3],
                  double alpha, int mode);
} LWNodeUtilityFuncs;

#ifdef __cplusplus
}
#endif

#endif
