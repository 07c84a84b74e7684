#include "host/panels/xpanel_renderer.h"

#include <algorithm>
#include <cctype>

#include "host/panels/bitmap_font.h"
#include "host/panels/panel_palette.h"

namespace quarn::host {

namespace {

// The drawn classes are "d" and a capital ("dThumbnail"); "distance" is a number.
bool customDrawn(const XPanelControlRecord& control) {
    const std::string& name = control.controlClass;
    return control.draw != nullptr ||
           (name.size() > 1 && name[0] == 'd' && std::isupper(static_cast<unsigned char>(name[1])));
}

bool isButton(const XPanelControlRecord& control) {
    return control.controlClass.rfind("v", 0) == 0;
}

int rowHeight(const XPanelControlRecord& control, const PanelLayout& layout) {
    return customDrawn(control) ? layout.thumbnailHeight + 4 : layout.rowHeight;
}

int textTop(int top, int height) {
    return top + (height - font::textHeight()) / 2;
}

} // namespace

Raster renderPanel(const XPanelDriver& panel, const PanelLayout& layout) {
    const std::vector<XPanelControlRecord>& controls = panel.panel().controls;
    int labelColumn = 0;
    int height = layout.margin;
    for (const XPanelControlRecord& control : controls) {
        if (!customDrawn(control) && !isButton(control)) {
            labelColumn = std::max(labelColumn, font::textWidth(control.label));
        }
        height += rowHeight(control, layout) + (control.divider ? 4 : 0);
    }
    height += layout.margin;
    labelColumn = std::min(labelColumn + 8, layout.width / 2);

    Raster raster(layout.width, height, palette::background);
    const int inner = layout.width - 2 * layout.margin;
    int top = layout.margin;
    for (const XPanelControlRecord& control : controls) {
        const int rowTall = rowHeight(control, layout);
        if (customDrawn(control)) {
            const int areaTop = top + 2;
            if (control.draw != nullptr) {
                panel.drawControlInto(control.id, raster, layout.margin, areaTop, inner,
                                      layout.thumbnailHeight);
            } else {
                raster.fillRect(layout.margin, areaTop, inner, layout.thumbnailHeight,
                                palette::field);
            }
            palette::bevel(raster, layout.margin - 1, areaTop - 1, inner + 2,
                           layout.thumbnailHeight + 2, false);
        } else if (isButton(control)) {
            const int buttonWidth = std::min(inner, font::textWidth(control.label) + 24);
            const int left = layout.margin + (inner - buttonWidth) / 2;
            raster.fillRect(left, top + 2, buttonWidth, rowTall - 4, palette::background);
            palette::bevel(raster, left, top + 2, buttonWidth, rowTall - 4, true);
            raster.text(left + 12, textTop(top, rowTall), control.label, palette::ink);
        } else {
            const int labelWidth = font::textWidth(control.label);
            raster.text(layout.margin + labelColumn - 8 - labelWidth, textTop(top, rowTall),
                        control.label, palette::ink);
            const int fieldLeft = layout.margin + labelColumn;
            const int fieldWidth = inner - labelColumn;
            raster.fillRect(fieldLeft, top + 2, fieldWidth, rowTall - 4, palette::field);
            palette::bevel(raster, fieldLeft, top + 2, fieldWidth, rowTall - 4, false);
            const std::string shown = control.hasData ? panel.shownText(control.id) : "(none)";
            raster.text(fieldLeft + 6, textTop(top, rowTall), shown, palette::ink);
        }
        top += rowTall;
        if (control.divider) {
            raster.fillRect(layout.margin, top + 1, inner, 1, palette::shadow);
            raster.fillRect(layout.margin, top + 2, inner, 1, palette::light);
            top += 4;
        }
    }
    return raster;
}

} // namespace quarn::host
