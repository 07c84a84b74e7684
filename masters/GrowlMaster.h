// The Growl render notifier of the Mac build: a Growl notification when a frame or a render
// starts or ends and when a scene is loaded or saved.
#pragma once

#include <map>
#include <string>

#include "platform/core_foundation.h"
#include "platform/growl.h"
#include "plx/master_handler.h"

class GrowlMaster : public plx::XPanelMasterHandler {
public:
    // Registers the application "LightWave 3D" and its six notifications with Growl.
    GrowlMaster(void* priv, void* context, LWError* error);
    // Growl keeps the delegate record: it is withdrawn (or handed back to the instance that
    // set it before) ahead of the record's end, then the registration is released.
    ~GrowlMaster() noexcept(false) override;
    GrowlMaster(const GrowlMaster&) = delete;
    // No settings to copy; each instance keeps its own registration.
    GrowlMaster& operator=(const GrowlMaster&) { return *this; }

    // Posts one notification for each of the six notification events; nothing for others.
    // Answers 0.
    double Event(const LWMasterAccess* access) override;
    unsigned int Flags() override { return LWMASTER_FLAG_COMMANDS | LWMASTER_FLAG_NOTIFICATIONS; }
    // The options panel: the logo and the maker's address, nothing to set.
    int Interface(int version, LWInterface* local, void* serverData) override;

private:
    // The description of an event's notification, composed without a limit on its length. A
    // part whose source is missing (no scene name, no scene or time service, no event text)
    // is left out.
    static std::string describe(int eventCode, const void* eventData);
    void post(CFStringRef name, const std::string& title, const std::string& description);

    std::map<int, CFStringRef> m_names;
    CFMutableDictionaryRef m_registration = nullptr;
    Growl_Delegate m_delegate{};
};
