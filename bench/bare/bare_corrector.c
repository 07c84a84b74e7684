/* Bare Simple Colour Corrector: the corrections at their panel values (neutral), replaced by
 * inputs; the colour output. */
#include <math.h>

#include "bench/bare/bare_node.h"

enum {
    CC_COLOUR,
    CC_SCALAR,
    CC_BRIGHTNESS,
    CC_CONTRAST,
    CC_HUE,
    CC_SATURATION,
    CC_GAMMA,
    CC_INVERT
};

static const BareConnector correctorInputs[] = {{LW_CONNECTION_COLOUR, "Colour"},
                                                {LW_CONNECTION_SCALAR, "Scalar"},
                                                {LW_CONNECTION_SCALAR, "Brightness"},
                                                {LW_CONNECTION_SCALAR, "Contrast"},
                                                {LW_CONNECTION_SCALAR, "Hue"},
                                                {LW_CONNECTION_SCALAR, "Saturation"},
                                                {LW_CONNECTION_SCALAR, "Gamma"},
                                                {LW_CONNECTION_INTEGER, "Invert"},
                                                {LW_CONNECTION_NONE, NULL}};
static const BareConnector correctorOutputs[] = {
    {LW_CONNECTION_COLOUR, "Colour"}, {LW_CONNECTION_SCALAR, "Scalar"}, {LW_CONNECTION_NONE, NULL}};

static void setColour(double c[3], double r, double g, double b) {
    c[0] = r;
    c[1] = g;
    c[2] = b;
}

/* Hue, saturation and value, corrected on the way. */
static void correctHsv(double c[3], double brightness, double contrast, double hue,
                       double saturation) {
    const double max = fmax(c[0], fmax(c[1], c[2]));
    const double min = fmin(c[0], fmin(c[1], c[2]));
    const double delta = max - min;
    double h = 0.0;
    double s = 0.0;
    if (max != 0.0) {
        s = delta / max;
        if (delta != 0.0) {
            h = max == c[0]
                    ? (c[1] - c[2]) / delta
                    : (max == c[1] ? (c[2] - c[0]) / delta + 2.0 : (c[0] - c[1]) / delta + 4.0);
            h = h < 0.0 ? h + 6.0 : h;
        }
        h *= 1.0471975511965976;
        s *= saturation;
    }
    const double v = (max * brightness - 0.5) * contrast + 0.5;
    if (s == 0.0) {
        setColour(c, v, v, v);
        return;
    }
    double x = (h + hue) * 0.954929658551372;
    if (!isfinite(x)) {
        setColour(c, NAN, NAN, NAN);
        return;
    }
    if (x < 0.0) {
        const double rest = fmod(x, 6.0);
        x = rest == 0.0 ? 0.0 : rest + 6.0;
    } else if (x >= 6.0) {
        x = fmod(x, 6.0);
    }
    const int sector = (int)x;
    const double f = x - sector;
    const double p = (1.0 - s) * v;
    const double q = (1.0 - s * f) * v;
    const double t = (1.0 - s * (1.0 - f)) * v;
    switch (sector) {
    case 0:
        setColour(c, v, t, p);
        break;
    case 1:
        setColour(c, q, v, p);
        break;
    case 2:
        setColour(c, p, v, t);
        break;
    case 3:
        setColour(c, p, q, v);
        break;
    case 4:
        setColour(c, t, p, v);
        break;
    default:
        setColour(c, v, p, q);
        break;
    }
}

static void correct(LWInstance instance, LWNodalAccess* access, NodeOutputID output,
                    NodeValue value) {
    const BareNode* node = instance;
    double brightness = 1.0, contrast = 1.0, hue = 0.0, saturation = 1.0, gamma = 1.0;
    int invert = 0;
    bareInputs->evaluate(node->in[CC_CONTRAST], access, &contrast);
    bareInputs->evaluate(node->in[CC_BRIGHTNESS], access, &brightness);
    bareInputs->evaluate(node->in[CC_HUE], access, &hue);
    bareInputs->evaluate(node->in[CC_SATURATION], access, &saturation);
    bareInputs->evaluate(node->in[CC_GAMMA], access, &gamma);
    bareInputs->evaluate(node->in[CC_INVERT], access, &invert);
    if (output != node->out[0]) {
        return;
    }
    double colour[3] = {0.0, 0.0, 0.0};
    bareInputs->evaluate(node->in[CC_COLOUR], access, colour);
    if (brightness != 1.0 || contrast != 1.0 || hue != 0.0 || saturation != 1.0) {
        correctHsv(colour, brightness, contrast, hue, saturation);
    }
    if (gamma != 1.0) {
        for (int i = 0; i < 3; ++i) {
            /* A value below black keeps its sign, as in the module's corrector. */
            colour[i] =
                colour[i] < 0.0 ? -pow(-colour[i], 1.0 / gamma) : pow(colour[i], 1.0 / gamma);
        }
    }
    if (invert) {
        for (int i = 0; i < 3; ++i) {
            colour[i] = 1.0 - colour[i];
        }
    }
    bareOutputs->setValue(value, colour);
}

static const BareServer correctorServer = {
    "BareSimpleColourCorrector", correctorInputs, correctorOutputs, 0, correct, NULL, NULL, NULL};
BARE_ACTIVATION(bareActivateCorrector, correctorServer)
