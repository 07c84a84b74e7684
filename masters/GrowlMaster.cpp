#include "masters/GrowlMaster.h"

#include <algorithm>
#include <cstdint>
#include <new>
#include <vector>

#include "plx/panel_head.h"
#include "plx/registration.h"
#include "plx/scene.h"

namespace {

ServerTagInfo growlTags[] = {
    {"Quarn Growl Notifier", LW_TAG_USERNAME}, {"Quarn Tools", LW_TAG_COMMANDGROUP}, {nullptr, 0}};

const bool registered = plx::RegisterXPanelMaster<GrowlMaster>("Growl", growlTags);

struct Notification {
    int code;
    const char* title;
};

const Notification notifications[] = {
    {LWEVENT_FRAME_RENDER_START, "Starting Frame"}, {LWEVENT_FRAME_RENDERED, "Frame Rendered"},
    {LWEVENT_RENDER_START, "Render Starting"},      {LWEVENT_RENDER_DONE, "Render Finished"},
    {LWEVENT_SCENE_LOADED, "Scene Loaded"},         {LWEVENT_SCENE_SAVED, "Scene Saved"}};

const char* titleOf(int code) {
    for (const Notification& n : notifications) {
        if (n.code == code) {
            return n.title;
        }
    }
    return "";
}

// Growl holds one delegate at a time: the one set last by a live instance.
std::vector<Growl_Delegate*>& liveDelegates() {
    static std::vector<Growl_Delegate*> delegates;
    return delegates;
}

// Releases a Core Foundation object when it goes out of scope.
struct Released {
    CFTypeRef object;
    ~Released() {
        if (object != nullptr) {
            CFRelease(object);
        }
    }
};

// A new string holding text in the Mac Roman encoding. A text the conversion refuses is shown
// with every byte outside ASCII as '?', so the notification still says what it can.
CFMutableStringRef macRomanString(const std::string& text) {
    CFMutableStringRef string = CFStringCreateMutable(kCFAllocatorDefault, 0);
    if (string == nullptr) {
        return nullptr;
    }
    CFStringAppendCString(string, text.c_str(), kCFStringEncodingMacRoman);
    if (CFStringGetLength(string) == 0 && !text.empty()) {
        std::string ascii = text;
        std::replace_if(
            ascii.begin(), ascii.end(),
            [](char c) { return static_cast<unsigned char>(c) >= 0x80; }, '?');
        CFStringAppendCString(string, ascii.c_str(), kCFStringEncodingASCII);
    }
    return string;
}

} // namespace

GrowlMaster::GrowlMaster(void* priv, void* context, LWError* error)
    : XPanelMasterHandler(priv, context, error) {
    m_names = {{LWEVENT_FRAME_RENDER_START, CFSTR("Starting Frame Render")},
               {LWEVENT_FRAME_RENDERED, CFSTR("Frame Rendered")},
               {LWEVENT_RENDER_START, CFSTR("Starting Render")},
               {LWEVENT_RENDER_DONE, CFSTR("Render Done")},
               {LWEVENT_SCENE_LOADED, CFSTR("Scene Loaded")},
               {LWEVENT_SCENE_SAVED, CFSTR("Scene Saved")}};

    m_registration = CFDictionaryCreateMutable(
        kCFAllocatorDefault, 0, &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks);
    const int ticketVersion = 1;
    CFNumberRef version = CFNumberCreate(kCFAllocatorDefault, kCFNumberIntType, &ticketVersion);
    CFMutableArrayRef names = CFArrayCreateMutable(kCFAllocatorDefault, 0, &kCFTypeArrayCallBacks);
    const Released releaseVersion{version};
    const Released releaseNames{names};
    if (m_registration == nullptr || version == nullptr || names == nullptr) {
        if (m_registration != nullptr) {
            CFRelease(m_registration);
        }
        throw std::bad_alloc();
    }
    CFDictionarySetValue(m_registration, CFSTR("TicketVersion"), version);
    // In ascending event code, the map's order.
    for (const auto& [code, name] : m_names) {
        CFArrayAppendValue(names, name);
    }
    CFDictionarySetValue(m_registration, CFSTR("AllNotifications"), names);
    CFDictionarySetValue(m_registration, CFSTR("DefaultNotifications"), names);

    m_delegate.size = sizeof(m_delegate);
    m_delegate.applicationName = CFSTR("LightWave 3D");
    m_delegate.registrationDictionary = m_registration;
    m_delegate.referenceCount = 1;
    liveDelegates().push_back(&m_delegate);
    Growl_SetDelegate(&m_delegate);
}

GrowlMaster::~GrowlMaster() noexcept(false) {
    std::vector<Growl_Delegate*>& live = liveDelegates();
    const bool current = !live.empty() && live.back() == &m_delegate;
    live.erase(std::remove(live.begin(), live.end(), &m_delegate), live.end());
    if (current) {
        Growl_SetDelegate(live.empty() ? nullptr : live.back());
    }
    m_names.clear();
    CFRelease(m_registration);
}

std::string GrowlMaster::describe(int eventCode, const void* eventData) {
    std::string scene;
    {
        plx::SceneInfo info;
        const LWSceneInfo* record = info.getGlobal();
        if (record != nullptr && record->name != nullptr && record->name[0] != '\0') {
            scene = std::string("Scene: ") + record->name;
        }
    }
    std::string frame;
    if (eventCode == LWEVENT_FRAME_RENDER_START) {
        plx::TimeInfo time;
        if (const LWTimeInfo* record = time.getGlobal()) {
            frame = "Frame: " + std::to_string(record->frame);
        }
    } else if (eventCode == LWEVENT_FRAME_RENDERED) {
        // The host hands the frame number over in the pointer itself.
        const auto number = static_cast<unsigned int>(reinterpret_cast<std::uintptr_t>(eventData));
        frame = "Frame: " + std::to_string(number);
    }
    switch (eventCode) {
    case LWEVENT_FRAME_RENDER_START:
    case LWEVENT_FRAME_RENDERED:
        return scene.empty() || frame.empty() ? scene + frame : scene + "\n" + frame;
    case LWEVENT_RENDER_START:
    case LWEVENT_RENDER_DONE:
        return scene;
    case LWEVENT_SCENE_LOADED:
    case LWEVENT_SCENE_SAVED:
        return eventData != nullptr ? static_cast<const char*>(eventData) : "";
    default:
        return {};
    }
}

double GrowlMaster::Event(const LWMasterAccess* access) {
    if (access == nullptr) {
        return 0.0;
    }
    const auto name = m_names.find(access->eventCode);
    if (name == m_names.end()) {
        return 0.0;
    }
    post(name->second, titleOf(access->eventCode), describe(access->eventCode, access->eventData));
    return 0.0;
}

void GrowlMaster::post(CFStringRef name, const std::string& title, const std::string& description) {
    CFMutableStringRef titleString = macRomanString(title);
    const Released releaseTitle{titleString};
    CFMutableStringRef descriptionString = macRomanString(description);
    const Released releaseDescription{descriptionString};
    Growl_Notification notification{};
    notification.size = sizeof(notification);
    notification.name = name;
    // Without memory for a string the notification goes out with an empty one.
    notification.title = titleString != nullptr ? titleString : CFSTR("");
    notification.description = descriptionString != nullptr ? descriptionString : CFSTR("");
    Growl_PostNotification(&notification);
}

int GrowlMaster::Interface(int, LWInterface* local, void*) {
    provideViewXPanel(local, plx::HeadOnlyPanel::controls, plx::HeadOnlyPanel::data,
                      plx::HeadOnlyPanel::hints);
    return 0;
}
