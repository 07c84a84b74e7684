#include "host/panels/lwpanel_renderer.h"

#include <algorithm>

#include "host/panels/bitmap_font.h"
#include "host/panels/lwpanel_layout.h"
#include "host/panels/panel_palette.h"

namespace quarn::host {

namespace {

// As much of the text as fits into width pixels.
std::string fitted(const std::string& text, int width) {
    const int characters = std::max(0, (width + 1) / font::advance);
    return text.size() > static_cast<std::size_t>(characters)
               ? text.substr(0, static_cast<std::size_t>(characters))
               : text;
}

void drawButton(Raster& raster, const ClassicControlRecord& control, int top) {
    raster.fillRect(control.x, top, control.width, control.height, palette::background);
    palette::bevel(raster, control.x, top, control.width, control.height, true);
    const std::string label = fitted(control.label, control.width - 4);
    const int left = control.x + (control.width - font::textWidth(label)) / 2;
    raster.text(left, top + (control.height - font::textHeight()) / 2, label, palette::ink);
}

void drawList(Raster& raster, const LWPanelDriver& panel, const ClassicControlRecord& control,
              int top) {
    raster.text(control.x, top + 2, fitted(control.label, control.width), palette::ink);
    const int fieldTop = top + classicLayout::listHeading;
    const int fieldHeight = control.height - classicLayout::listHeading;
    raster.fillRect(control.x, fieldTop, control.width, fieldHeight, palette::field);
    palette::bevel(raster, control.x, fieldTop, control.width, fieldHeight, false);
    const std::vector<std::string> rows = panel.rows(control);
    for (int line = 0; line < control.visibleRows; ++line) {
        const std::size_t row = static_cast<std::size_t>(control.firstRow + line);
        if (row >= rows.size()) {
            break;
        }
        const int rowTop = fieldTop + 2 + line * classicLayout::rowHeight;
        if (static_cast<int>(row) == control.selectedRow) {
            raster.fillRect(control.x + 1, rowTop, control.width - 2, classicLayout::rowHeight,
                            palette::light);
        }
        raster.text(control.x + 4, rowTop + 2, fitted(shownRow(rows[row]), control.width - 8),
                    palette::ink);
    }
}

} // namespace

ClassicSize classicPanelSize(const ClassicPanelRecord& panel) {
    ClassicSize size{160, 2 * classicLayout::margin};
    for (const ClassicControlRecord* control : panel.controls) {
        size.width = std::max(size.width, control->x + control->width + classicLayout::margin);
        size.height = std::max(size.height, control->y + control->height + classicLayout::margin);
    }
    return size;
}

Raster renderClassicPanel(const LWPanelDriver& panel) {
    const ClassicPanelRecord& record = panel.panel();
    const ClassicSize content = classicPanelSize(record);
    Raster raster(content.width, classicLayout::titleHeight + content.height, palette::background);
    raster.fillRect(0, 0, content.width, classicLayout::titleHeight, palette::titleBar);
    raster.text(classicLayout::margin, (classicLayout::titleHeight - font::textHeight()) / 2,
                fitted(record.title, content.width - 2 * classicLayout::margin), palette::titleInk);
    for (const ClassicControlRecord* control : record.controls) {
        const int top = classicLayout::titleHeight + control->y;
        if (control->kind == ClassicControlKind::ListBox) {
            drawList(raster, panel, *control, top);
        } else {
            drawButton(raster, *control, top);
        }
    }
    return raster;
}

} // namespace quarn::host
