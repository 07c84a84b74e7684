// What the stand-ins for the platform's web-address openers were asked to open, in order, so
// that tests can see a click reach the platform. A real build opens instead of recording.
#pragma once

#include <string>
#include <vector>

namespace platform {

struct OpenedAddress {
    std::string opener;    // "ShellExecuteA" or "ICLaunchURL"
    std::string operation; // ShellExecuteA's verb; empty for Internet Config
    std::string address;
    std::string directory; // ShellExecuteA's directory; empty for Internet Config
    int show = 0;          // ShellExecuteA's window mode
};

void recordOpenedAddress(OpenedAddress opened);
std::vector<OpenedAddress> openedAddresses();

} // namespace platform
