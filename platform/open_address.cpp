#include "platform/open_address.h"

#include <cstring>

#if defined(QUARN_FLAVOUR_MAC)
#include "platform/internet_config.h"
#else
#include "platform/shell.h"
#endif

namespace platform {

void openWebAddress(const char* address) {
    if (address == nullptr) {
        return;
    }
#if defined(QUARN_FLAVOUR_MAC)
    ICInstance instance = nullptr;
    // '????': no particular creator; Internet Config picks the user's browser.
    if (ICStart(&instance, 0x3F3F3F3Fu) != noErr) {
        return;
    }
    long length = static_cast<long>(std::strlen(address));
    long start = 0;
    long end = length;
    ICLaunchURL(instance, nullptr, address, length, &start, &end);
    ICStop(instance);
#else
    ShellExecuteA(nullptr, "open", address, nullptr, "c:\\", SW_SHOW);
#endif
}

} // namespace platform
