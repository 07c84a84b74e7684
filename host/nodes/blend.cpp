#include "host/nodes/blend.h"

#include <algorithm>
#include <cmath>

#include "hostapi/lwnodefuncs.h"

namespace quarn::host {

namespace {

// W3C Compositing and Blending: colour-dodge and colour-burn, with their edge cases first.
double colourDodge(double b, double f) {
    if (b == 0.0) {
        return 0.0;
    }
    if (f >= 1.0) {
        return 1.0;
    }
    return std::min(1.0, b / (1.0 - f));
}

double colourBurn(double b, double f) {
    if (b == 1.0) {
        return 1.0;
    }
    if (f <= 0.0) {
        return 0.0;
    }
    return 1.0 - std::min(1.0, (1.0 - b) / f);
}

} // namespace

double blendComponent(int mode, int component, double b, double f) noexcept {
    // Modes that pick one side pass it unchanged; every arithmetic mode gives NaN when either
    // side is NaN (the comparisons below would otherwise swallow it).
    const bool picking = mode == LW_BLEND_NORMAL || mode == LW_BLEND_RED ||
                         mode == LW_BLEND_GREEN || mode == LW_BLEND_BLUE;
    if (!picking && (std::isnan(b) || std::isnan(f))) {
        return std::nan("");
    }
    switch (mode) {
    case LW_BLEND_NORMAL:
        return f;
    case LW_BLEND_ADDITIVE:
        return b + f;
    case LW_BLEND_SUBTRACTIVE:
        return b - f;
    case LW_BLEND_MULTIPLY:
        return b * f;
    case LW_BLEND_SCREEN:
        return b + f - b * f;
    case LW_BLEND_DARKEN:
        return std::min(b, f);
    case LW_BLEND_LIGHTEN:
        return std::max(b, f);
    case LW_BLEND_DIFFERENCE:
        return std::fabs(b - f);
    case LW_BLEND_NEGATIVE:
        return 1.0 - std::fabs(1.0 - b - f);
    case LW_BLEND_COLOUR_DODGE:
        return colourDodge(b, f);
    case LW_BLEND_COLOUR_BURN:
        return colourBurn(b, f);
    case LW_BLEND_RED:
    case LW_BLEND_GREEN:
    case LW_BLEND_BLUE:
        return component == mode - LW_BLEND_RED ? f : b;
    default:
        return b;
    }
}

void blend(double result[3], const double background[3], const double foreground[3], double alpha,
           int mode) noexcept {
    if (result == nullptr) {
        return;
    }
    const double zeros[3] = {0.0, 0.0, 0.0};
    const double* b = background != nullptr ? background : zeros;
    const double* f = foreground != nullptr ? foreground : zeros;
    double mixed[3];
    for (int i = 0; i < 3; ++i) {
        const double full = blendComponent(mode, i, b[i], f[i]);
        if (!(alpha < 1.0)) {
            mixed[i] = b[i];
        } else if (alpha <= 0.0) {
            mixed[i] = full;
        } else {
            mixed[i] = alpha * b[i] + (1.0 - alpha) * full;
        }
    }
    // Written last: result may be the background or the foreground itself.
    std::copy(mixed, mixed + 3, result);
}

} // namespace quarn::host
