// Draws a classic panel into a raster as the host shows it: the title bar, then every control
// where the service placed it; buttons with their labels, lists with their label and the rows
// their name function answers, from the first visible row on.
#pragma once

#include "host/panels/lwpanel_driver.h"
#include "host/panels/raster.h"

namespace quarn::host {

Raster renderClassicPanel(const LWPanelDriver& panel);

} // namespace quarn::host
