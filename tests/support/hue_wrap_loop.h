// The hue wrap the colour corrector once used, kept to hold the bounded one against: add or
// subtract 6 while out of range, 6 staying 6. It never ends for infinite positions, nor for
// positions from 2^56 on.
#pragma once

namespace quarn::test {

inline double wrapByLoop(double x) {
    while (x < 0.0) {
        x += 6.0;
    }
    while (x > 6.0) {
        x -= 6.0;
    }
    return x;
}

} // namespace quarn::test
