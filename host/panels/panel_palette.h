// The colours every panel picture is drawn in, and the bevel that raises or sinks a control.
#pragma once

#include "host/panels/raster.h"

namespace quarn::host::palette {

inline constexpr RGB background{172, 172, 172};
inline constexpr RGB titleBar{72, 84, 104};
inline constexpr RGB titleInk{240, 240, 240};
inline constexpr RGB ink{40, 40, 48};
inline constexpr RGB field{236, 236, 230};
inline constexpr RGB light{220, 220, 220};
inline constexpr RGB shadow{96, 96, 96};

// A frame of one pixel around the rectangle: lit at the top left when raised, at the bottom
// right when sunk.
inline void bevel(Raster& raster, int x, int y, int width, int height, bool raised) {
    raster.fillRect(x, y, width, 1, raised ? light : shadow);
    raster.fillRect(x, y, 1, height, raised ? light : shadow);
    raster.fillRect(x, y + height - 1, width, 1, raised ? shadow : light);
    raster.fillRect(x + width - 1, y, 1, height, raised ? shadow : light);
}

} // namespace quarn::host::palette
