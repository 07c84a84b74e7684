// The host's own small bitmap font: printable ASCII in cells of 5 x 7 pixels, one pixel
// apart. Panels, custom-drawn controls and the logo generator draw their text with it.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace quarn::host::font {

inline constexpr int glyphWidth = 5;
inline constexpr int glyphHeight = 7;
// From one character's left edge to the next one's.
inline constexpr int advance = glyphWidth + 1;

// Seven rows, top first; bit 4 is the leftmost pixel. A character outside printable ASCII
// gets a hollow box.
const std::array<std::uint8_t, glyphHeight>& glyph(char character);

// The width of the text's ink: no gap after the last character. 0 for an empty text.
int textWidth(std::string_view text);
int textHeight();

// Calls plot(x, y) for every lit pixel of the text, each font pixel scale x scale screen
// pixels, with the text's top left corner at (x, y).
template <class Plot>
void forEachPixel(std::string_view text, int x, int y, int scale, Plot&& plot) {
    for (std::size_t index = 0; index < text.size(); ++index) {
        const auto& rows = glyph(text[index]);
        const int left = x + static_cast<int>(index) * advance * scale;
        for (int row = 0; row < glyphHeight; ++row) {
            for (int column = 0; column < glyphWidth; ++column) {
                if ((rows[static_cast<std::size_t>(row)] >> (glyphWidth - 1 - column) & 1) == 0) {
                    continue;
                }
                for (int dy = 0; dy < scale; ++dy) {
                    for (int dx = 0; dx < scale; ++dx) {
                        plot(left + column * scale + dx, y + row * scale + dy);
                    }
                }
            }
        }
    }
}

} // namespace quarn::host::font
