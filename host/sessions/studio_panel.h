// A node's panel for the studio's page: each control with its kind, its value in the unit the
// panel shows, its range and entries; and values set through the panel from what the page
// sends, as `eval --set` sets them.
#pragma once

#include <string>
#include <vector>

#include "host/panels/xpanel_driver.h"
#include "host/sessions/studio_views.h"

namespace quarn::host {

class Host;
class ModuleNode;

// service reads the animatable parameters behind "-env" controls.
std::vector<ControlView> controlViews(const XPanelDriver& driver, const XPanelService& service);

// Sets the control labelled label to text (as eval --set LABEL=TEXT does), also checking a
// range the control declares; throws RequestError naming the control and what it takes.
void setControl(Host& host, ModuleNode& node, XPanelDriver& driver, const std::string& label,
                const std::string& text);

} // namespace quarn::host
