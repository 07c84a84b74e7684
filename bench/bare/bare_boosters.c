/* Bare Colour, Scalar and Material Booster: Boost and Maximum at their panel values (100 %),
 * the camera-rays-only option on, the render camera asked for at each new time. */
#include "bench/bare/bare_node.h"
#include "hostapi/lwscene.h"

typedef struct BoosterState {
    LWItemID camera;
} BoosterState;

/* The three inputs of one boosted channel, from its first: Boost, Curve, Maximum. */
static double boostFactor(const BareNode* node, int first, LWNodalAccess* access) {
    double boost = 1.0;
    bareInputs->evaluate(node->in[first], access, &boost);
    if (!bareInputs->check(node->in[first + 1])) {
        return boost;
    }
    double maximum = 1.0;
    bareInputs->evaluate(node->in[first + 2], access, &maximum);
    double curve = 0.0;
    bareInputs->evaluate(node->in[first + 1], access, &curve);
    return (maximum - boost) * curve + boost;
}

static int boosts(const BareNode* node, const LWNodalAccess* access) {
    const BoosterState* state = node->state;
    return access->sourceID == NULL || access->sourceID == state->camera;
}

static LWError findCamera(BareNode* node, LWFrame frame, LWTime time) {
    (void)frame;
    const LWSceneInfo* scene = bareGlobal(LWSCENEINFO_GLOBAL, LW_USE_TRANSIENT);
    if (scene != NULL && scene->renderCamera != NULL) {
        ((BoosterState*)node->state)->camera = scene->renderCamera(time);
    }
    return NULL;
}

static const BareConnector colourInputs[] = {{LW_CONNECTION_COLOUR, "Colour"},
                                             {LW_CONNECTION_SCALAR, "Colour Boost"},
                                             {LW_CONNECTION_SCALAR, "Colour Curve"},
                                             {LW_CONNECTION_SCALAR, "Colour Maximum"},
                                             {LW_CONNECTION_NONE, NULL}};
static const BareConnector colourOutputs[] = {{LW_CONNECTION_COLOUR, "Colour"},
                                              {LW_CONNECTION_NONE, NULL}};

static void boostColour(LWInstance instance, LWNodalAccess* access, NodeOutputID output,
                        NodeValue value) {
    const BareNode* node = instance;
    (void)output;
    double colour[3] = {0.0, 0.0, 0.0};
    bareInputs->evaluate(node->in[0], access, colour);
    if (boosts(node, access)) {
        const double f = boostFactor(node, 1, access);
        colour[0] *= f;
        colour[1] *= f;
        colour[2] *= f;
    }
    bareOutputs->setValue(value, colour);
}

static const BareServer colourBooster = {"BareQuarnColourBooster",
                                         colourInputs,
                                         colourOutputs,
                                         sizeof(BoosterState),
                                         boostColour,
                                         NULL,
                                         findCamera,
                                         NULL};
BARE_ACTIVATION(bareActivateColourBooster, colourBooster)

static const BareConnector scalarInputs[] = {{LW_CONNECTION_SCALAR, "Scalar"},
                                             {LW_CONNECTION_SCALAR, "Scalar Boost"},
                                             {LW_CONNECTION_SCALAR, "Scalar Curve"},
                                             {LW_CONNECTION_SCALAR, "Scalar Maximum"},
                                             {LW_CONNECTION_NONE, NULL}};
static const BareConnector scalarOutputs[] = {{LW_CONNECTION_SCALAR, "Scalar"},
                                              {LW_CONNECTION_NONE, NULL}};

static void boostScalar(LWInstance instance, LWNodalAccess* access, NodeOutputID output,
                        NodeValue value) {
    const BareNode* node = instance;
    (void)output;
    double scalar = 0.0;
    bareInputs->evaluate(node->in[0], access, &scalar);
    if (boosts(node, access)) {
        scalar *= boostFactor(node, 1, access);
    }
    bareOutputs->setValue(value, &scalar);
}

static const BareServer scalarBooster = {"BareQuarnScalarBooster",
                                         scalarInputs,
                                         scalarOutputs,
                                         sizeof(BoosterState),
                                         boostScalar,
                                         NULL,
                                         findCamera,
                                         NULL};
BARE_ACTIVATION(bareActivateScalarBooster, scalarBooster)

static const BareConnector materialInputs[] = {{LW_CONNECTION_MATERIAL, "Material"},
                                               {LW_CONNECTION_SCALAR, "Diffuse Boost"},
                                               {LW_CONNECTION_SCALAR, "Diffuse Curve"},
                                               {LW_CONNECTION_SCALAR, "Diffuse Maximum"},
                                               {LW_CONNECTION_SCALAR, "Specular Boost"},
                                               {LW_CONNECTION_SCALAR, "Specular Curve"},
                                               {LW_CONNECTION_SCALAR, "Specular Maximum"},
                                               {LW_CONNECTION_SCALAR, "Reflection Boost"},
                                               {LW_CONNECTION_SCALAR, "Reflection Curve"},
                                               {LW_CONNECTION_SCALAR, "Reflection Maximum"},
                                               {LW_CONNECTION_SCALAR, "Refraction Boost"},
                                               {LW_CONNECTION_SCALAR, "Refraction Curve"},
                                               {LW_CONNECTION_SCALAR, "Refraction Maximum"},
                                               {LW_CONNECTION_SCALAR, "Transparency Boost"},
                                               {LW_CONNECTION_SCALAR, "Transparency Curve"},
                                               {LW_CONNECTION_SCALAR, "Transparency Maximum"},
                                               {LW_CONNECTION_NONE, NULL}};
static const BareConnector materialOutputs[] = {{LW_CONNECTION_MATERIAL, "Material"},
                                                {LW_CONNECTION_NONE, NULL}};

static void boostMaterial(LWInstance instance, LWNodalAccess* access, NodeOutputID output,
                          NodeValue value) {
    const BareNode* node = instance;
    (void)output;
    LWNodalMaterial material = {{0.0}, {0.0}, {0.0}, {0.0}, 0.0};
    bareInputs->evaluate(node->in[0], access, &material);
    if (boosts(node, access)) {
        double* colours[4] = {material.diffuse, material.specular, material.reflection,
                              material.refraction};
        for (int k = 0; k < 4; ++k) {
            const double f = boostFactor(node, 1 + 3 * k, access);
            colours[k][0] *= f;
            colours[k][1] *= f;
            colours[k][2] *= f;
        }
        material.transparency *= boostFactor(node, 13, access);
    }
    bareOutputs->setValue(value, &material);
}

static const BareServer materialBooster = {"BareQuarnMaterialBooster",
                                           materialInputs,
                                           materialOutputs,
                                           sizeof(BoosterState),
                                           boostMaterial,
                                           NULL,
                                           findCamera,
                                           NULL};
BARE_ACTIVATION(bareActivateMaterialBooster, materialBooster)
