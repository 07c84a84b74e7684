/* Bare Channel Blender and Material Blender. */
#include "bench/bare/bare_node.h"

/* Channel Blender: every input read for every request; the vector output. */
enum { CB_VECTOR, CB_X, CB_Y, CB_Z };

static const BareConnector channelInputs[] = {{LW_CONNECTION_VECTOR, "Vector"},
                                              {LW_CONNECTION_SCALAR, "X"},
                                              {LW_CONNECTION_SCALAR, "Y"},
                                              {LW_CONNECTION_SCALAR, "Z"},
                                              {LW_CONNECTION_NONE, NULL}};
static const BareConnector channelOutputs[] = {{LW_CONNECTION_VECTOR, "Vector"},
                                               {LW_CONNECTION_SCALAR, "X"},
                                               {LW_CONNECTION_SCALAR, "Y"},
                                               {LW_CONNECTION_SCALAR, "Z"},
                                               {LW_CONNECTION_NONE, NULL}};

static void channelBlend(LWInstance instance, LWNodalAccess* access, NodeOutputID output,
                         NodeValue value) {
    const BareNode* node = instance;
    double v[3] = {0.0, 0.0, 0.0};
    bareInputs->evaluate(node->in[CB_VECTOR], access, v);
    bareInputs->evaluate(node->in[CB_X], access, &v[0]);
    bareInputs->evaluate(node->in[CB_Y], access, &v[1]);
    bareInputs->evaluate(node->in[CB_Z], access, &v[2]);
    if (output == node->out[0]) {
        bareOutputs->setValue(value, v);
    }
}

static const BareServer channelBlender = {
    "BareQuarnChannelBlender", channelInputs, channelOutputs, 0, channelBlend, NULL, NULL, NULL};
BARE_ACTIVATION(bareActivateChannelBlender, channelBlender)

/* Material Blender: five channels, each with its opacity (panel value 0) and mode (panel value
 * Normal) that inputs replace; the material output. */
enum { MB_CHANNELS = 5, MB_TRANSPARENCY = 4 };
enum { MB_BG = 0, MB_BG_CHANNEL = 1, MB_FG = 6, MB_FG_CHANNEL = 7, MB_OPACITY = 12 };

static const BareConnector materialInputs[] = {{LW_CONNECTION_MATERIAL, "Bg Material"},
                                               {LW_CONNECTION_COLOUR, "Bg Diffuse"},
                                               {LW_CONNECTION_COLOUR, "Bg Specular"},
                                               {LW_CONNECTION_COLOUR, "Bg Reflection"},
                                               {LW_CONNECTION_COLOUR, "Bg Refraction"},
                                               {LW_CONNECTION_SCALAR, "Bg Transparency"},
                                               {LW_CONNECTION_MATERIAL, "Fg Material"},
                                               {LW_CONNECTION_COLOUR, "Fg Diffuse"},
                                               {LW_CONNECTION_COLOUR, "Fg Specular"},
                                               {LW_CONNECTION_COLOUR, "Fg Reflection"},
                                               {LW_CONNECTION_COLOUR, "Fg Refraction"},
                                               {LW_CONNECTION_SCALAR, "Fg Transparency"},
                                               {LW_CONNECTION_SCALAR, "Diffuse Opacity"},
                                               {LW_CONNECTION_INTEGER, "Diffuse Mode"},
                                               {LW_CONNECTION_SCALAR, "Specular Opacity"},
                                               {LW_CONNECTION_INTEGER, "Specular Mode"},
                                               {LW_CONNECTION_SCALAR, "Reflection Opacity"},
                                               {LW_CONNECTION_INTEGER, "Reflection Mode"},
                                               {LW_CONNECTION_SCALAR, "Refraction Opacity"},
                                               {LW_CONNECTION_INTEGER, "Refraction Mode"},
                                               {LW_CONNECTION_SCALAR, "Transparency Opacity"},
                                               {LW_CONNECTION_INTEGER, "Transparency Mode"},
                                               {LW_CONNECTION_NONE, NULL}};
static const BareConnector materialOutputs[] = {{LW_CONNECTION_MATERIAL, "Material"},
                                                {LW_CONNECTION_COLOUR, "Diffuse"},
                                                {LW_CONNECTION_COLOUR, "Specular"},
                                                {LW_CONNECTION_COLOUR, "Reflection"},
                                                {LW_CONNECTION_COLOUR, "Refraction"},
                                                {LW_CONNECTION_SCALAR, "Transparency"},
                                                {LW_CONNECTION_NONE, NULL}};

static double* channelOf(LWNodalMaterial* material, int k) {
    switch (k) {
    case 0:
        return material->diffuse;
    case 1:
        return material->specular;
    case 2:
        return material->reflection;
    case 3:
        return material->refraction;
    default:
        return &material->transparency;
    }
}

static int modeOf(const BareNode* node, LWNodalAccess* access, int k) {
    int mode = 0;
    bareInputs->evaluate(node->in[MB_OPACITY + 2 * k + 1], access, &mode);
    return mode;
}

static void blendChannel(const BareNode* node, LWNodalAccess* access, int k,
                         LWNodalMaterial* background, LWNodalMaterial* foreground,
                         LWNodalMaterial* result, double opacity) {
    double* back = channelOf(background, k);
    double* fore = channelOf(foreground, k);
    double* out = channelOf(result, k);
    bareInputs->evaluate(node->in[MB_BG_CHANNEL + k], access, back);
    if (opacity == 0.0) {
        out[0] = back[0];
        if (k != MB_TRANSPARENCY) {
            out[1] = back[1];
            out[2] = back[2];
        }
        return;
    }
    bareInputs->evaluate(node->in[MB_FG_CHANNEL + k], access, fore);
    int mode = modeOf(node, access, k);
    mode = mode < 0 ? 0 : (mode > 13 ? 13 : mode);
    if (k != MB_TRANSPARENCY) {
        bareUtility->blend(out, back, fore, 1.0 - opacity, mode);
        return;
    }
    const double b[3] = {*back, 0.0, 0.0};
    const double f[3] = {*fore, 0.0, 0.0};
    double mixed[3] = {*out, 0.0, 0.0};
    bareUtility->blend(mixed, b, f, 1.0 - opacity, mode);
    *out = mixed[0];
}

static void materialBlend(LWInstance instance, LWNodalAccess* access, NodeOutputID output,
                          NodeValue value) {
    const BareNode* node = instance;
    if (output != node->out[0]) {
        return;
    }
    LWNodalMaterial background = {{0.0}, {0.0}, {0.0}, {0.0}, 0.0};
    LWNodalMaterial foreground = background;
    LWNodalMaterial result = background;
    double opacity[MB_CHANNELS];
    for (int k = 0; k < MB_CHANNELS; ++k) {
        opacity[k] = 0.0;
        bareInputs->evaluate(node->in[MB_OPACITY + 2 * k], access, &opacity[k]);
    }
    for (int k = 0; k < MB_CHANNELS; ++k) {
        if (!bareInputs->check(node->in[MB_BG_CHANNEL + k]) &&
            (opacity[k] != 1.0 || modeOf(node, access, k) != 0)) {
            bareInputs->evaluate(node->in[MB_BG], access, &background);
            break;
        }
    }
    int ownInputs = 1;
    int blends = 0;
    for (int k = 0; k < MB_CHANNELS; ++k) {
        ownInputs = ownInputs && bareInputs->check(node->in[MB_FG_CHANNEL + k]);
        blends = blends || opacity[k] != 0.0;
    }
    if (!ownInputs && blends) {
        bareInputs->evaluate(node->in[MB_FG], access, &foreground);
    }
    for (int k = 0; k < MB_CHANNELS; ++k) {
        blendChannel(node, access, k, &background, &foreground, &result, opacity[k]);
    }
    bareOutputs->setValue(value, &result);
}

static const BareServer materialBlender = {
    "BareMaterialBlender", materialInputs, materialOutputs, 0, materialBlend, NULL, NULL, NULL};
BARE_ACTIVATION(bareActivateMaterialBlender, materialBlender)
