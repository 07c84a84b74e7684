// What heads every panel of the module: the logo thumbnail with its draw function, the button
// that opens the maker's web address, and the hint list that wires both.
#pragma once

#include "hostapi/lwxpanel.h"

namespace plx {

inline constexpr unsigned int AddressControlID = 0x9900;
inline constexpr unsigned int LogoControlID = 0x9901;

// The maker's web address: the button's label and what the button opens.
inline constexpr const char* makerAddress = "https://www.quarntools.example/";

// The first two records of every control table of the module, in this order.
inline constexpr LWXPanelControl logoControl{LogoControlID, "", "dThumbnail"};
inline constexpr LWXPanelControl addressControl{AddressControlID, makerAddress, "vButton"};

// The shared hint list; a server includes it in its own with LWXP_HINT_INCLUDE, 0, QuarnHint.
extern void* QuarnHint[];

// The panel of a server that has nothing to set: the head alone, without the divider under the
// address button (the masters' options).
struct HeadOnlyPanel {
    static LWXPanelControl controls[];
    static LWXPanelDataDesc data[];
    static void* hints[];
};

// The thumbnail's draw function: the logo on white, the version and the build date at the
// top right. Draws nothing for any other control or without a panel.
void drawLogo(void* panel, unsigned int controlId, void* area, int width, int height);

// The button's click function: opens the maker's web address in the system's browser. The
// control ID is not examined.
void clickURL(void* panel, int controlId);

} // namespace plx
