// The Growl notifier of the mac flavour through its module file and the host's masters: what
// Growl receives, read back from the Growl and Core Foundation stand-ins the module links.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "host/run/host.h"
#include "hostapi/lwmaster.h"
#include "platform/core_foundation_record.h"
#include "platform/growl_record.h"
#include "tests/support/paths.h"

namespace quarn::test {
namespace {

void* frameData(std::uintptr_t frame) {
    return reinterpret_cast<void*>(frame);
}

class Growl : public ::testing::Test {
protected:
    void SetUp() override {
        platform::growl::clear();
        before = platform::cf::objectCounts();
        host.scene().setName("Shot 12");
        host.scene().setFrame(12);
        module = &host.load(moduleFile("QuarnTools-mac"));
    }
    void TearDown() override { platform::cf::refuseConversions(false); }

    void start() { host.masters().start(*module, "Growl"); }
    std::vector<platform::growl::Posted> posted() const { return platform::growl::posted(); }

    platform::cf::ObjectCounts before;
    host::Host host;
    host::LoadedModule* module = nullptr;
};

TEST_F(Growl, RenderEventsPostTheirNotificationsInOrder) {
    start();
    char scene[] = "/scenes/shot12.lws";
    for (const auto& [code, data] :
         std::vector<std::pair<int, void*>>{{LWEVENT_RENDER_START, nullptr},
                                            {LWEVENT_FRAME_RENDER_START, nullptr},
                                            {LWEVENT_FRAME_RENDERED, frameData(7)},
                                            {LWEVENT_RENDER_DONE, nullptr},
                                            {LWEVENT_SCENE_LOADED, scene},
                                            {LWEVENT_SCENE_SAVED, scene}}) {
        const auto delivered = host.masters().event(code, data);
        ASSERT_EQ(delivered.size(), 1u) << code;
        EXPECT_EQ(delivered[0].result, 0.0);
    }
    const std::vector<platform::growl::Posted> expected = {
        {"LightWave 3D", "Starting Render", "Render Starting", "Scene: Shot 12", true},
        {"LightWave 3D", "Starting Frame Render", "Starting Frame", "Scene: Shot 12\nFrame: 12",
         true},
        {"LightWave 3D", "Frame Rendered", "Frame Rendered", "Scene: Shot 12\nFrame: 7", true},
        {"LightWave 3D", "Render Done", "Render Finished", "Scene: Shot 12", true},
        {"LightWave 3D", "Scene Loaded", "Scene Loaded", "/scenes/shot12.lws", true},
        {"LightWave 3D", "Scene Saved", "Scene Saved", "/scenes/shot12.lws", true}};
    const auto got = posted();
    ASSERT_EQ(got.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(got[i].application, expected[i].application) << i;
        EXPECT_EQ(got[i].name, expected[i].name) << i;
        EXPECT_EQ(got[i].title, expected[i].title) << i;
        EXPECT_EQ(got[i].description, expected[i].description) << i;
        EXPECT_TRUE(got[i].registered) << i;
    }
}

TEST_F(Growl, RegistersSixNotificationsInEventCodeOrder) {
    start();
    const auto registration = platform::growl::registration();
    ASSERT_TRUE(registration);
    EXPECT_EQ(registration->size, 14 * sizeof(void*));
    EXPECT_EQ(registration->application, "LightWave 3D");
    const std::vector<std::string> names = {"Starting Frame Render", "Frame Rendered",
                                            "Starting Render",       "Render Done",
                                            "Scene Loaded",          "Scene Saved"};
    EXPECT_EQ(registration->allNotifications, names);
    EXPECT_TRUE(registration->oneArray);
    EXPECT_EQ(registration->ticketVersion, 1);
    EXPECT_EQ(registration->referenceCount, 1u);
}

TEST_F(Growl, CommandsAndOtherEventsPostNothing) {
    start();
    EXPECT_EQ(host.masters().command("AddNull").at(0).result, 0.0);
    host.masters().event(LWEVENT_NOTIFY_FIRST + 1, nullptr); // a notification it does not show
    EXPECT_TRUE(posted().empty());
}

// The scene name is Mac Roman to Growl: every byte of the high half has its own character.
TEST_F(Growl, SceneNameOutsideAsciiIsReadAsMacRoman) {
    host.scene().setName("Caf\x8E \x9F\xA5\xDB\xF0");
    start();
    host.masters().event(LWEVENT_RENDER_START, nullptr);
    ASSERT_EQ(posted().size(), 1u);
    EXPECT_EQ(posted()[0].description, "Scene: Caf\u00E9 \u00FC\u2022\u20AC\uF8FF");
}

TEST_F(Growl, ATextTheConversionRefusesStillPostsWithQuestionMarks) {
    host.scene().setName("Caf\x8E");
    platform::cf::refuseConversions(true);
    start();
    host.masters().event(LWEVENT_RENDER_DONE, nullptr);
    ASSERT_EQ(posted().size(), 1u);
    EXPECT_EQ(posted()[0].title, "Render Finished");
    EXPECT_EQ(posted()[0].description, "Scene: Caf?");
}

// A part whose source is missing is left out of the description; a long one is whole.
TEST_F(Growl, DescriptionsLeaveOutWhatIsMissing) {
    struct Case {
        const char* what;
        std::string sceneName;
        const char* switchedOff;
        int code;
        void* data;
        std::string description;
    };
    const std::string longName(100000, 'n');
    const std::vector<Case> cases = {
        {"no scene name", "", nullptr, LWEVENT_FRAME_RENDER_START, nullptr, "Frame: 12"},
        {"no scene name, render", "", nullptr, LWEVENT_RENDER_START, nullptr, ""},
        {"no scene service", "Shot", "LW Scene Info 3", LWEVENT_FRAME_RENDERED, frameData(3),
         "Frame: 3"},
        {"no time service", "Shot", "LW Time Info", LWEVENT_FRAME_RENDER_START, nullptr,
         "Scene: Shot"},
        {"no file name", "Shot", nullptr, LWEVENT_SCENE_SAVED, nullptr, ""},
        {"a long scene name", longName, nullptr, LWEVENT_RENDER_DONE, nullptr,
         "Scene: " + longName},
    };
    start();
    for (const Case& c : cases) {
        platform::growl::clear();
        host.scene().setName(c.sceneName);
        if (c.switchedOff != nullptr) {
            host.globals().switchOff(c.switchedOff);
        }
        host.masters().event(c.code, c.data);
        if (c.switchedOff != nullptr) {
            host.globals().switchOn(c.switchedOff);
        }
        ASSERT_EQ(posted().size(), 1u) << c.what;
        EXPECT_EQ(posted()[0].description, c.description) << c.what;
    }
}

TEST_F(Growl, DestructionWithdrawsTheDelegateAndLeavesNothingAlive) {
    start();
    host.masters().event(LWEVENT_RENDER_START, nullptr);
    host.masters().event(LWEVENT_FRAME_RENDERED, frameData(1));
    host.masters().endRun();

    EXPECT_FALSE(platform::growl::registration());
    const auto changes = platform::growl::delegateChanges();
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_TRUE(changes[0]);
    EXPECT_FALSE(changes[1]);
    const platform::cf::ObjectCounts after = platform::cf::objectCounts();
    EXPECT_EQ(after.alive(), before.alive());
    EXPECT_EQ(after.misuses, before.misuses);
    EXPECT_GT(after.created, before.created);
    // What was retained was released again, the creations' own references included.
    EXPECT_EQ((after.created - before.created) + (after.retains - before.retains),
              after.releases - before.releases);
}

} // namespace
} // namespace quarn::test
