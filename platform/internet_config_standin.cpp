// Stand-in for Internet Config where the Mac's own is not at hand: records, opens nothing.
#include "platform/internet_config.h"

#include <new>
#include <string>

#include "platform/opened_addresses.h"

struct OpaqueICInstance {
    OSType signature;
};

extern "C" OSStatus ICStart(ICInstance* instance, OSType signature) {
    if (instance == nullptr) {
        return -50; // paramErr
    }
    *instance = new (std::nothrow) OpaqueICInstance{signature};
    return *instance != nullptr ? noErr : -108; // memFullErr
}

extern "C" OSStatus ICStop(ICInstance instance) {
    delete instance;
    return noErr;
}

extern "C" OSStatus ICLaunchURL(ICInstance instance, ConstStr255Param, const char* data,
                                long length, long* selectionStart, long* selectionEnd) {
    if (instance == nullptr || data == nullptr || length < 0 || selectionStart == nullptr ||
        selectionEnd == nullptr || *selectionStart < 0 || *selectionEnd > length ||
        *selectionStart > *selectionEnd) {
        return -50;
    }
    try {
        platform::recordOpenedAddress(
            {"ICLaunchURL", "", std::string(data + *selectionStart, data + *selectionEnd), "", 0});
    } catch (...) {
        return -108;
    }
    return noErr;
}
