// Stand-in for ShellExecuteA where Windows' own is not at hand: records, opens nothing.
#include "platform/shell.h"

#if !defined(_WIN32)

#include <cstdint>
#include <string>

#include "platform/opened_addresses.h"

namespace {

std::string text(const char* value) {
    return value != nullptr ? value : "";
}

} // namespace

extern "C" HINSTANCE ShellExecuteA(HWND, LPCSTR operation, LPCSTR file, LPCSTR, LPCSTR directory,
                                   INT show) {
    try {
        platform::recordOpenedAddress(
            {"ShellExecuteA", text(operation), text(file), text(directory), show});
    } catch (...) {
        // Nothing was opened either way; the caller cannot act on a failed record.
    }
    // Values above 32 report success.
    return reinterpret_cast<HINSTANCE>(static_cast<std::intptr_t>(42));
}

#endif
