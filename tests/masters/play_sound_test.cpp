// The audio notifier of the windows flavour through its module file and the host's masters.
// Natively the module writes into the registry stand-in; the Windows build writes the real
// registry under Wine, redirected for the test's process into a scratch key of its own, so
// the user's own sound scheme is never touched. Either way the keys are read back with the
// Win32 calls.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/platform/platform_record.h"
#include "host/run/host.h"
#include "hostapi/lwmaster.h"
#include "platform/registry.h"
#include "tests/support/paths.h"

#if !defined(_WIN32)
#include "platform/windows_record.h"
#endif

namespace quarn::test {
namespace {

const std::string scheme = "AppEvents\\Schemes\\Apps\\lightwav";
const std::string labels = "AppEvents\\EventLabels";

struct SchemeEvent {
    int code;
    std::string name;
    std::string label;
};

const std::vector<SchemeEvent> schemeEvents = {
    {LWEVENT_FRAME_RENDER_START, "LW_RenderFrameStart", "Start Rendering Frame"},
    {LWEVENT_FRAME_RENDERED, "LW_RenderFrameEnd", "Frame Complete"},
    {LWEVENT_RENDER_START, "LW_RenderSequenceStart", "Starting Render"},
    {LWEVENT_RENDER_DONE, "LW_RenderSequenceEnd", "Render Complete"},
    {LWEVENT_SCENE_LOADED, "LW_SceneLoadComplete", "Scene Loaded"},
    {LWEVENT_SCENE_SAVED, "LW_SceneSaveComplete", "Scene Saved"}};

struct Value {
    bool key = false;   // the key exists
    bool value = false; // it has a default value
    DWORD type = 0;
    std::string bytes; // as stored, the NUL included
};

Value readDefault(const std::string& path) {
    Value result;
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) {
        return result;
    }
    result.key = true;
    DWORD size = 0;
    if (RegQueryValueExA(key, nullptr, nullptr, &result.type, nullptr, &size) == ERROR_SUCCESS) {
        result.bytes.assign(size, '\0');
        result.value =
            RegQueryValueExA(key, nullptr, nullptr, &result.type,
                             reinterpret_cast<BYTE*>(result.bytes.data()), &size) == ERROR_SUCCESS;
    }
    RegCloseKey(key);
    return result;
}

void writeDefault(const std::string& path, DWORD type, const std::string& text) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                              KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    EXPECT_EQ(RegSetValueExA(key, nullptr, 0, type, reinterpret_cast<const BYTE*>(text.c_str()),
                             static_cast<DWORD>(text.size() + 1)),
              ERROR_SUCCESS);
    RegCloseKey(key);
}

std::string withNul(const std::string& text) {
    return text + std::string(1, '\0');
}

class AudioNotifier : public ::testing::Test {
protected:
    void SetUp() override {
#if defined(_WIN32)
        // The current user's hive, for this process, is a scratch key of the test's own.
        scratch = "Software\\QuarnTools tests\\" + std::to_string(GetCurrentProcessId());
        ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, scratch.c_str(), 0, nullptr,
                                  REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &scratchKey,
                                  nullptr),
                  ERROR_SUCCESS);
        ASSERT_EQ(RegOverridePredefKey(HKEY_CURRENT_USER, scratchKey), ERROR_SUCCESS);
#else
        platform::windows::resetRegistry();
#endif
    }
    void TearDown() override {
#if defined(_WIN32)
        RegOverridePredefKey(HKEY_CURRENT_USER, nullptr);
        if (scratchKey != nullptr) {
            RegCloseKey(scratchKey);
        }
        RegDeleteTreeA(HKEY_CURRENT_USER, scratch.c_str());
        RegDeleteKeyA(HKEY_CURRENT_USER, "Software\\QuarnTools tests"); // once it is empty
#else
        platform::windows::resetRegistry();
#endif
    }

    // One host run with the notifier, hearing the events given.
    std::vector<host::SoundPlay> run(const std::vector<int>& codes = {}) {
        host::Host host;
        const host::PlatformRecord before = host::platformRecord();
        host::LoadedModule& module = host.load(flavourModules().front());
        host.masters().start(module, "PlaySound");
        char text[] = "/scenes/shot.lws";
        for (int code : codes) {
            const auto delivered = code == LWEVENT_COMMAND ? host.masters().command("AddNull")
                                                           : host.masters().event(code, text);
            EXPECT_EQ(delivered.at(0).result, 0.0) << code;
        }
        host.masters().endRun();
        return host::platformRecord().since(before).sounds;
    }

#if defined(_WIN32)
    std::string scratch;
    HKEY scratchKey = nullptr;
#endif
};

TEST_F(AudioNotifier, OneConstructionOnACleanRegistryWritesTheScheme) {
    run();
    const Value application = readDefault(scheme);
    EXPECT_EQ(application.type, static_cast<DWORD>(REG_SZ));
    EXPECT_EQ(application.bytes, withNul("LightWave 3D"));
    for (const SchemeEvent& event : schemeEvents) {
        const Value key = readDefault(scheme + "\\" + event.name);
        EXPECT_EQ(key.type, static_cast<DWORD>(REG_SZ)) << event.name;
        EXPECT_EQ(key.bytes, withNul(event.label)) << event.name;
        const Value current = readDefault(scheme + "\\" + event.name + "\\.Current");
        EXPECT_TRUE(current.value) << event.name;
        EXPECT_EQ(current.type, static_cast<DWORD>(REG_EXPAND_SZ)) << event.name;
        EXPECT_EQ(current.bytes, std::string(1, '\0')) << event.name;
        const Value label = readDefault(labels + "\\" + event.name);
        EXPECT_EQ(label.type, static_cast<DWORD>(REG_SZ)) << event.name;
        EXPECT_EQ(label.bytes, withNul(event.label)) << event.name;
    }
#if !defined(_WIN32)
    EXPECT_EQ(platform::windows::openKeys(), 0);
#endif
}

TEST_F(AudioNotifier, ASecondConstructionKeepsTheSoundTheUserAssigned) {
    run();
    const std::string frameEnd = scheme + "\\LW_RenderFrameEnd";
    writeDefault(frameEnd + "\\.Current", REG_EXPAND_SZ, "%SystemRoot%\\Media\\done.wav");
    writeDefault(frameEnd, REG_SZ, "an old label");
    run();
    const Value current = readDefault(frameEnd + "\\.Current");
    EXPECT_EQ(current.type, static_cast<DWORD>(REG_EXPAND_SZ));
    EXPECT_EQ(current.bytes, withNul("%SystemRoot%\\Media\\done.wav"));
    EXPECT_EQ(readDefault(frameEnd).bytes, withNul("Frame Complete"));
}

TEST_F(AudioNotifier, AnEventKeyWithoutCurrentGetsNone) {
    writeDefault(scheme + "\\LW_SceneSaveComplete", REG_SZ, "Scene Saved");
    run();
    EXPECT_FALSE(readDefault(scheme + "\\LW_SceneSaveComplete\\.Current").key);
    EXPECT_EQ(readDefault(labels + "\\LW_SceneSaveComplete").bytes, withNul("Scene Saved"));
    EXPECT_TRUE(readDefault(scheme + "\\LW_SceneLoadComplete\\.Current").value);
}

TEST_F(AudioNotifier, EachEventPlaysItsAliasAndACommandNothing) {
    std::vector<int> codes = {LWEVENT_COMMAND, LWEVENT_NOTIFY_FIRST + 1};
    for (const SchemeEvent& event : schemeEvents) {
        codes.push_back(event.code);
    }
    const std::vector<host::SoundPlay> played = run(codes);
    ASSERT_EQ(played.size(), schemeEvents.size());
    for (std::size_t i = 0; i < played.size(); ++i) {
        EXPECT_EQ(played[i].sound, schemeEvents[i].name);
        EXPECT_EQ(played[i].flags, 0x10083u) << played[i].sound;
    }
}

#if !defined(_WIN32)
// A registry call that fails leaves no key open, wherever it fails, and the notifier still
// plays what it registered.
TEST_F(AudioNotifier, EveryKeyIsClosedWhenCallsFail) {
    for (const char* failing : {"lightwav", "lightwav\\LW_RenderFrameEnd", ".Current",
                                "EventLabels", "LW_SceneSaveComplete"}) {
        platform::windows::resetRegistry();
        platform::windows::failRegistryCalls(failing);
        const std::vector<host::SoundPlay> played = run({LWEVENT_RENDER_DONE});
        EXPECT_EQ(platform::windows::openKeys(), 0) << failing;
        ASSERT_EQ(played.size(), 1u) << failing;
        EXPECT_EQ(played[0].sound, "LW_RenderSequenceEnd") << failing;
    }
}
#endif

} // namespace
} // namespace quarn::test
