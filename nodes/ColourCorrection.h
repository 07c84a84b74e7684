// The arithmetic of the Simple Colour Corrector: brightness, contrast, hue, saturation, gamma
// and inversion applied to one colour or one number. Works on its arguments alone, so any
// render thread may use it at once; it allocates nothing.
#pragma once

struct ColourCorrection {
    double brightness = 1.0;
    double contrast = 1.0;
    // An angle in radians.
    double hue = 0.0;
    double saturation = 1.0;
    double gamma = 1.0;
    bool invert = false;

    // Corrects a colour in place. Only when brightness, contrast, hue or saturation differ from
    // neutral does the colour go through hue, saturation and value; no value is clamped.
    void apply(double colour[3]) const;
    // The number with brightness, contrast, gamma and inversion; hue and saturation have no
    // part in it.
    double apply(double value) const;
};

// A hue position in sectors of 60 degrees, brought into 0 ... 6 as adding 6 while it is below
// 0 and subtracting 6 while it is above 6 would (6 stays 6), but in bounded time and with the
// same result wherever that loop ends. A position that is not finite has no place on the
// circle: the answer is then not a number.
double wrapHueSectors(double sectors);
