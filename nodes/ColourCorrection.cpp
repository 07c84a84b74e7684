#include "nodes/ColourCorrection.h"

#include <cmath>
#include <initializer_list>
#include <limits>

namespace {

constexpr double sectorsToRadians = 1.0471975511965976; // pi / 3
constexpr double radiansToSectors = 0.954929658551372;  // 3 / pi

void setAll(double colour[3], double value) {
    colour[0] = value;
    colour[1] = value;
    colour[2] = value;
}

void set(double colour[3], double red, double green, double blue) {
    colour[0] = red;
    colour[1] = green;
    colour[2] = blue;
}

// To hue, saturation and value and back, with the corrections applied on the way.
void correctHsv(const ColourCorrection& k, double colour[3]) {
    const double red = colour[0];
    const double green = colour[1];
    const double blue = colour[2];
    double max = red;
    double min = red;
    for (const double component : {green, blue}) {
        if (component > max) {
            max = component;
        }
        if (component < min) {
            min = component;
        }
    }
    const double delta = max - min;
    double h = 0.0;
    double s = 0.0;
    if (max != 0.0) {
        s = delta / max;
        // A grey has no hue; its saturation is 0 and the hue is never used.
        if (delta != 0.0) {
            if (max == red) {
                h = (green - blue) / delta;
            } else if (max == green) {
                h = (blue - red) / delta + 2.0;
            } else {
                h = (red - green) / delta + 4.0;
            }
            if (h < 0.0) {
                h += 6.0;
            }
        }
        h *= sectorsToRadians;
        s *= k.saturation;
    }
    const double hue = h + k.hue;
    const double v = (max * k.brightness - 0.5) * k.contrast + 0.5;
    if (s == 0.0) {
        setAll(colour, v);
        return;
    }
    const double x = wrapHueSectors(hue * radiansToSectors);
    if (std::isnan(x)) {
        setAll(colour, x);
        return;
    }
    // A position of exactly 6 (a hue a hair below 0 wraps up to it) is where the circle starts
    // again: read as the end of the last sector it would take f = 0 there and turn red into
    // magenta.
    const double position = x == 6.0 ? 0.0 : x;
    const int sector = static_cast<int>(position);
    const double f = position - sector;
    const double p = (1.0 - s) * v;
    const double q = (1.0 - s * f) * v;
    const double t = (1.0 - s * (1.0 - f)) * v;
    switch (sector) {
    case 0:
        set(colour, v, t, p);
        break;
    case 1:
        set(colour, q, v, p);
        break;
    case 2:
        set(colour, p, v, t);
        break;
    case 3:
        set(colour, p, q, v);
        break;
    case 4:
        set(colour, t, p, v);
        break;
    default: // 5
        set(colour, v, p, q);
        break;
    }
}

// A negative value (a colour below black, as nodes upstream may give) keeps its sign: its
// magnitude is raised, where pow alone would answer NaN for any exponent but a whole one.
double gammaPower(double value, double exponent) {
    return value < 0.0 ? -std::pow(-value, exponent) : std::pow(value, exponent);
}

} // namespace

double wrapHueSectors(double sectors) {
    if (!std::isfinite(sectors)) {
        return std::numeric_limits<double>::quiet_NaN();
    }
    // fmod is exact, and so is every step of the loop while the value is below 2^53 in
    // magnitude, so the loop ends on the remainder; only its last addition from below 0
    // rounds, and the one addition here rounds alike. From 2^56 on a step of 6 no longer
    // changes the value and the loop would never end.
    if (sectors < 0.0) {
        const double rest = std::fmod(sectors, 6.0); // in (-6, 0]
        return rest == 0.0 ? 0.0 : rest + 6.0;
    }
    if (sectors > 6.0) {
        const double rest = std::fmod(sectors, 6.0); // in [0, 6)
        return rest == 0.0 ? 6.0 : rest;
    }
    return sectors;
}

void ColourCorrection::apply(double colour[3]) const {
    if (brightness != 1.0 || contrast != 1.0 || hue != 0.0 || saturation != 1.0) {
        correctHsv(*this, colour);
    }
    if (gamma != 1.0) {
        const double exponent = 1.0 / gamma;
        for (int i = 0; i < 3; ++i) {
            colour[i] = gammaPower(colour[i], exponent);
        }
    }
    if (invert) {
        for (int i = 0; i < 3; ++i) {
            colour[i] = 1.0 - colour[i];
        }
    }
}

double ColourCorrection::apply(double value) const {
    if (brightness != 1.0 || contrast != 1.0) {
        value = (value * brightness - 0.5) * contrast + 0.5;
    }
    if (gamma != 1.0) {
        value = gammaPower(value, 1.0 / gamma);
    }
    if (invert) {
        value = 1.0 - value;
    }
    return value;
}
