// Where the host puts the controls of a classic panel, and how big the panel then is. The
// service places each control as it is added; the renderer draws what it placed.
#pragma once

#include "host/panels/lwpanel_service.h"

namespace quarn::host {

namespace classicLayout {
inline constexpr int margin = 8;
// Between one control and the next, top to bottom.
inline constexpr int gap = 6;
inline constexpr int titleHeight = 18;
inline constexpr int buttonHeight = 20;
// A button without a width of its own: its label and this much on each side.
inline constexpr int buttonPadding = 12;
// A list box: its label above the rows, then the rows.
inline constexpr int listHeading = 12;
inline constexpr int rowHeight = 11;
inline constexpr int listPadding = 4;
inline constexpr int maxSide = 4096;
inline constexpr int maxRows = 300;
} // namespace classicLayout

struct ClassicSize {
    int width = 0;
    int height = 0;
};

inline int classicListHeight(int visibleRows) {
    return classicLayout::listHeading + visibleRows * classicLayout::rowHeight +
           classicLayout::listPadding;
}

// The panel's content below its title bar: every control and a margin right and below.
ClassicSize classicPanelSize(const ClassicPanelRecord& panel);

} // namespace quarn::host
