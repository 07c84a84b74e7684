#include "host/panels/panel_description.h"

#include <variant>

namespace quarn::host {

PanelDescription describePanel(const XPanelDriver& panel) {
    PanelDescription description{"xpanel", "", {}};
    for (const XPanelControlRecord& control : panel.panel().controls) {
        ControlDescription entry;
        entry.label = control.label;
        entry.kind = control.controlClass;
        if (control.hasData) {
            entry.hasData = true;
            entry.dataType = control.dataType;
            entry.choices = panel.entries(control.id);
            if (!std::holds_alternative<std::monostate>(panel.shown(control.id))) {
                entry.shown = panel.shownText(control.id);
            }
        }
        description.controls.push_back(std::move(entry));
    }
    return description;
}

PanelDescription describePanel(const LWPanelDriver& panel) {
    PanelDescription description{"classic", panel.panel().title, {}};
    for (const ClassicControlRecord* control : panel.panel().controls) {
        ControlDescription entry;
        entry.label = control->label;
        entry.kind = kindName(control->kind);
        if (control->kind == ClassicControlKind::ListBox) {
            entry.rows = panel.rows(*control);
        }
        description.controls.push_back(std::move(entry));
    }
    return description;
}

} // namespace quarn::host
