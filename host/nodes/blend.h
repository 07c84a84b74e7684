// The blend of the host's utility table: a foreground colour layered over a background colour
// by one of fourteen modes. docs/host.md gives the arithmetic of each mode.
#pragma once

namespace quarn::host {

// One component of a mode's full result, before the alpha mix.
double blendComponent(int mode, int component, double background, double foreground) noexcept;

// alpha is the background's share: 1 (or more, or NaN) gives the background, 0 (or less) the
// mode's full result. A mode outside 0 to 13 gives the background. Null result: nothing; null
// background or foreground: zeros.
void blend(double result[3], const double background[3], const double foreground[3], double alpha,
           int mode) noexcept;

} // namespace quarn::host
