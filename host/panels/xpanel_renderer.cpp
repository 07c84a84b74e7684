#include "host/panels/xpanel_renderer.h"

#include <algorithm>

#include "host/panels/bitmap_font.h"

namespace quarn::host {

namespace {

const RGB background{172, 172, 172};
const RGB ink{40, 40, 48};
const RGB field{236, 236, 230};
const RGB light{220, 220, 220};
const RGB shadow{96, 96, 96};

bool customDrawn(const XPanelControlRecord& control) {
    return control.draw != nullptr || control.controlClass.rfind("d", 0) == 0;
}

bool isButton(const XPanelControlRecord& control) {
    return control.controlClass.rfind("v", 0) == 0;
}

int rowHeight(const XPanelControlRecord& control, const PanelLayout& layout) {
    return customDrawn(control) ? layout.thumbnailHeight + 4 : layout.rowHeight;
}

void bevel(Raster& raster, int x, int y, int width, int height, bool raised) {
    raster.fillRect(x, y, width, 1, raised ? light : shadow);
    raster.fillRect(x, y, 1, height, raised ? light : shadow);
    raster.fillRect(x, y + height - 1, width, 1, raised ? shadow : light);
    raster.fillRect(x + width - 1, y, 1, height, raised ? shadow : light);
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

    Raster raster(layout.width, height, background);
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
                raster.fillRect(layout.margin, areaTop, inner, layout.thumbnailHeight, field);
            }
            bevel(raster, layout.margin - 1, areaTop - 1, inner + 2, layout.thumbnailHeight + 2,
                  false);
        } else if (isButton(control)) {
            const int buttonWidth = std::min(inner, font::textWidth(control.label) + 24);
            const int left = layout.margin + (inner - buttonWidth) / 2;
            raster.fillRect(left, top + 2, buttonWidth, rowTall - 4, background);
            bevel(raster, left, top + 2, buttonWidth, rowTall - 4, true);
            raster.text(left + 12, textTop(top, rowTall), control.label, ink);
        } else {
            const int labelWidth = font::textWidth(control.label);
            raster.text(layout.margin + labelColumn - 8 - labelWidth, textTop(top, rowTall),
                        control.label, ink);
            const int fieldLeft = layout.margin + labelColumn;
            const int fieldWidth = inner - labelColumn;
            raster.fillRect(fieldLeft, top + 2, fieldWidth, rowTall - 4, field);
            bevel(raster, fieldLeft, top + 2, fieldWidth, rowTall - 4, false);
            const std::string shown = control.hasData ? panel.shownText(control.id) : "(none)";
            raster.text(fieldLeft + 6, textTop(top, rowTall), shown, ink);
        }
        top += rowTall;
        if (control.divider) {
            raster.fillRect(layout.margin, top + 1, inner, 1, shadow);
            raster.fillRect(layout.margin, top + 2, inner, 1, light);
            top += 4;
        }
    }
    return raster;
}

} // namespace quarn::host
