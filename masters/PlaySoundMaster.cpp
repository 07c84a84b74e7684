#include "masters/PlaySoundMaster.h"

#include <utility>

#include "platform/registry.h"
#include "platform/sound.h"
#include "plx/panel_head.h"
#include "plx/registration.h"

namespace {

ServerTagInfo playSoundTags[] = {{"Quarn Render Audio Notifier", LW_TAG_USERNAME},
                                 {"Quarn Tools", LW_TAG_COMMANDGROUP},
                                 {nullptr, 0}};

const bool registered = plx::RegisterXPanelMaster<PlaySoundMaster>("PlaySound", playSoundTags);

struct SchemeEvent {
    int code;
    const char* name;
    const char* label;
};

const SchemeEvent schemeEvents[] = {
    {LWEVENT_FRAME_RENDER_START, "LW_RenderFrameStart", "Start Rendering Frame"},
    {LWEVENT_FRAME_RENDERED, "LW_RenderFrameEnd", "Frame Complete"},
    {LWEVENT_RENDER_START, "LW_RenderSequenceStart", "Starting Render"},
    {LWEVENT_RENDER_DONE, "LW_RenderSequenceEnd", "Render Complete"},
    {LWEVENT_SCENE_LOADED, "LW_SceneLoadComplete", "Scene Loaded"},
    {LWEVENT_SCENE_SAVED, "LW_SceneSaveComplete", "Scene Saved"}};

// Alias of the host program's scheme, no default sound when none is assigned, asynchronous.
constexpr DWORD playFlags = SND_ALIAS | SND_APPLICATION | SND_NODEFAULT | SND_ASYNC;

// One key of the user's hive, closed when it goes, whatever happened in between.
class Key {
public:
    Key() = default;
    Key(const Key&) = delete;
    Key& operator=(const Key&) = delete;
    ~Key() {
        if (m_key != nullptr) {
            RegCloseKey(m_key);
        }
    }

    static Key open(const std::string& path) {
        Key key;
        if (RegOpenKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, KEY_ALL_ACCESS, &key.m_key) !=
            ERROR_SUCCESS) {
            key.m_key = nullptr;
        }
        return key;
    }
    // Opens the key, making it when missing.
    static Key create(const std::string& path) {
        Key key;
        if (RegCreateKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                            KEY_ALL_ACCESS, nullptr, &key.m_key, nullptr) != ERROR_SUCCESS) {
            key.m_key = nullptr;
        }
        return key;
    }

    Key(Key&& other) noexcept : m_key(std::exchange(other.m_key, nullptr)) {}

    explicit operator bool() const { return m_key != nullptr; }

    // The key's default value: the text with its NUL.
    void setDefault(DWORD type, const std::string& text) const {
        if (m_key != nullptr) {
            RegSetValueExA(m_key, nullptr, 0, type, reinterpret_cast<const BYTE*>(text.c_str()),
                           static_cast<DWORD>(text.size() + 1));
        }
    }

private:
    HKEY m_key = nullptr;
};

} // namespace

PlaySoundMaster::PlaySoundMaster(void* priv, void* context, LWError* error)
    : XPanelMasterHandler(priv, context, error) {
    const Key application = Key::create(applicationKey);
    application.setDefault(REG_SZ, "LightWave 3D");
    for (const SchemeEvent& event : schemeEvents) {
        m_aliases[event.code] = registerEvent(event.name, event.label);
    }
}

std::string PlaySoundMaster::registerEvent(const std::string& name, const std::string& label) {
    const std::string path = std::string(applicationKey) + "\\" + name;
    if (const Key event = Key::open(path)) {
        event.setDefault(REG_SZ, label);
    } else if (const Key created = Key::create(path)) {
        created.setDefault(REG_SZ, label);
        // A new event starts without a sound; one the user chose is never touched.
        if (!Key::open(path + "\\.Current")) {
            Key::create(path + "\\.Current").setDefault(REG_EXPAND_SZ, "");
        }
    }
    Key::create(std::string(labelsKey) + "\\" + name).setDefault(REG_SZ, label);
    return name;
}

double PlaySoundMaster::Event(const LWMasterAccess* access) {
    if (access == nullptr) {
        return 0.0;
    }
    const auto alias = m_aliases.find(access->eventCode);
    if (alias != m_aliases.end() && !alias->second.empty()) {
        PlaySoundA(alias->second.c_str(), nullptr, playFlags);
    }
    return 0.0;
}

int PlaySoundMaster::Interface(int, LWInterface* local, void*) {
    provideViewXPanel(local, plx::HeadOnlyPanel::controls, plx::HeadOnlyPanel::data,
                      plx::HeadOnlyPanel::hints);
    return 0;
}
