// Draws a whole panel into a raster, the way the host lays it out: custom-drawn controls
// through the module's own draw functions, buttons with their label, and every other control
// with its label and the value the module's get function shows, or "(none)".
#pragma once

#include "host/panels/raster.h"
#include "host/panels/xpanel_driver.h"

namespace quarn::host {

struct PanelLayout {
    int width = 360;
    int margin = 8;
    int rowHeight = 20;
    int thumbnailHeight = 56;
};

Raster renderPanel(const XPanelDriver& panel, const PanelLayout& layout = {});

} // namespace quarn::host
