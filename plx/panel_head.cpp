#include "plx/panel_head.h"

#include <cstdint>

#include "platform/open_address.h"
#include "plx/flavour.h"
#include "plx/guard.h"
#include "plx/xpanel.h"
#include "resources/logo.h"

namespace plx {

namespace {

// The build date, "Jan 22 2009". A reproducible build names it (the release build: the date of
// its commit), so that the same sources draw the same panel on any day.
#ifdef QUARN_BUILD_DATE
constexpr const char* dateText = QUARN_BUILD_DATE;
#else
constexpr const char* dateText = __DATE__;
#endif

// Draw-function table through a passing accessor of "LWXPanel".
LWXPDrawFuncs* drawFunctions() {
    XPanelFuncs funcs;
    return funcs.available() ? funcs.getGlobal()->drawf : nullptr;
}

} // namespace

void* QuarnHint[] = {
    hintWord(LWXP_HINT_BUTTON_CLICK),
    hintWord(AddressControlID),
    hintFunction(&clickURL),
    hintWord(LWXP_HINT_DRAW_FUNC),
    hintWord(LogoControlID),
    hintFunction(&drawLogo),
    hintWord(LWXP_HINT_DIVIDER_ADD),
    hintWord(AddressControlID),
    hintWord(0),
    hintWord(LWXP_HINT_CONTROL_STYLE),
    hintWord(LogoControlID),
    hintWord(0),
    // A 32-bit word, sign-extended to the width of a hint word.
    hintWord(static_cast<std::int32_t>(0x80000601u)),
    hintWord(0),
};

void drawLogo(void* panel, unsigned int controlId, void* area, int width, int height) {
    guardReported("An exception occured in Xpanel::drawLogo():", [&] {
        if (panel == nullptr || controlId != LogoControlID) {
            return;
        }
        LWXPDrawFuncs* draw = drawFunctions();
        if (draw == nullptr) {
            return;
        }
        draw->drawRGBBox(area, 255, 255, 255, 0, 0, width, height);
        // Centred by height; the same offset serves both directions. Division truncates
        // toward zero.
        const int offset = (height - resources::logoHeight) / 2;
        for (int row = 0; row < resources::logoHeight; ++row) {
            for (int column = 0; column < resources::logoWidth; ++column) {
                const std::size_t at = (static_cast<std::size_t>(row) * resources::logoWidth +
                                        static_cast<std::size_t>(column)) *
                                       3;
                // Stored rows run bottom to top: row 0 lands on the image's last line, so the
                // image fills offset ... offset + 55 and stays inside an area of its height.
                draw->drawRGBPixel(area, resources::logoImage[at + 2], resources::logoImage[at + 1],
                                   resources::logoImage[at], offset + column,
                                   offset + resources::logoHeight - 1 - row);
            }
        }
        const int versionWidth = draw->textWidth(area, flavour::versionText);
        draw->drawText(area, flavour::versionText, LWXP_COLOUR_TEXT, width - versionWidth - 4, 4);
        const int dateWidth = draw->textWidth(area, dateText);
        const int dateHeight = draw->textHeight(area, dateText);
        draw->drawText(area, dateText, LWXP_COLOUR_TEXT, width - dateWidth - 4, dateHeight + 8);
    });
}

void clickURL(void*, int) {
    guardReported("An exception occured in Xpanel::clickURL():",
                  [] { platform::openWebAddress(makerAddress); });
}

LWXPanelControl HeadOnlyPanel::controls[] = {logoControl, addressControl, {0, nullptr, nullptr}};
LWXPanelDataDesc HeadOnlyPanel::data[] = {{0, nullptr, nullptr}};
void* HeadOnlyPanel::hints[] = {hintWord(LWXP_HINT_INCLUDE),
                                hintWord(0),
                                static_cast<void*>(QuarnHint),
                                hintWord(LWXP_HINT_DIVIDER_REMOVE),
                                hintWord(AddressControlID),
                                hintWord(0),
                                hintWord(0)};

} // namespace plx
