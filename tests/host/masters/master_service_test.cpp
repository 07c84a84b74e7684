// The host's masters: one instance per master for a run, events delivered in order to the
// masters whose flags ask for them, options opened as the user opens them, and classic panels
// answered by a user the test plays.
#include <gtest/gtest.h>

#include <string>

#include "host/panels/lwpanel_driver.h"
#include "host/panels/xpanel_driver.h"
#include "host/run/host.h"
#include "tests/support/paths.h"
#include "tests/support/test_masters.h"

namespace quarn::test {
namespace {

TEST(MasterRun, EndsWithTheHost) {
    MasterProbe own{};
    {
        host::Host other;
        host::LoadedModule& loaded = other.load(testModule());
        other.masters().start(loaded, "ProbedMaster", &own);
    }
    EXPECT_EQ(own.constructed, 1);
    EXPECT_EQ(own.destroyed, 1);
}

class Masters : public ::testing::Test {
protected:
    void SetUp() override { module = &host.load(testModule()); }

    host::MasterInstance& start(const char* server, MasterProbe& reporting) {
        return host.masters().start(*module, server, &reporting);
    }

    // Outlive the host, whose end of run destroys the masters that report into them.
    MasterProbe probe{};
    MasterProbe ignored{};
    host::Host host;
    host::LoadedModule* module = nullptr;
};

TEST_F(Masters, EventsReachTheMastersThatAskForThemInOrderOfCreation) {
    probe.flags = LWMASTER_FLAG_COMMANDS | LWMASTER_FLAG_NOTIFICATIONS;
    probe.eventResult = 1.5;
    start("ProbedMaster", probe);
    host.masters().start(*module, "PlainMaster"); // flags 0
    host.masters().start(*module, "PanelMaster"); // flags 1
    // A second start is the same instance, whatever context it brings.
    EXPECT_EQ(&start("ProbedMaster", ignored), host.masters().instances()[0]);
    EXPECT_EQ(ignored.constructed, 0);
    EXPECT_EQ(probe.constructed, 1);

    // Commands reach every master, whatever its flags.
    auto deliveries = host.masters().command("Move 1 2 3");
    ASSERT_EQ(deliveries.size(), 3u);
    EXPECT_EQ(deliveries[0].server, "ProbedMaster");
    EXPECT_EQ(deliveries[0].result, 1.5);
    EXPECT_EQ(deliveries[1].server, "PlainMaster");
    EXPECT_EQ(deliveries[2].server, "PanelMaster");
    EXPECT_STREQ(probe.lastText, "Move 1 2 3");

    // Notifications only those with the bit of value 2; codes outside them every master.
    deliveries = host.masters().event(LWEVENT_FRAME_RENDER_START, nullptr);
    ASSERT_EQ(deliveries.size(), 1u);
    EXPECT_EQ(deliveries[0].server, "ProbedMaster");
    EXPECT_EQ(host.masters().event(LWEVENT_NOTIFY_LAST + 1, nullptr).size(), 3u);
    EXPECT_EQ(host.masters().event(LWEVENT_NOTIFY_FIRST - 1, nullptr).size(), 3u);
    ASSERT_EQ(probe.eventCount, 4);
    EXPECT_EQ(probe.events[1], LWEVENT_FRAME_RENDER_START);

    host.masters().endRun();
    EXPECT_EQ(probe.destroyed, 1);
    EXPECT_TRUE(host.masters().instances().empty());
}

TEST_F(Masters, NotificationsCarryTheirData) {
    probe.flags = LWMASTER_FLAG_COMMANDS | LWMASTER_FLAG_NOTIFICATIONS;
    start("ProbedMaster", probe);
    char scene[] = "/scenes/a.lws";
    EXPECT_EQ(host.masters().event(LWEVENT_SCENE_LOADED, scene).size(), 1u);
    EXPECT_EQ(host.masters().event(LWEVENT_FRAME_RENDERED, nullptr).size(), 1u);
    ASSERT_EQ(probe.eventCount, 2);
    EXPECT_EQ(probe.events[0], LWEVENT_SCENE_LOADED);
    EXPECT_STREQ(probe.lastText, "/scenes/a.lws");
}

TEST_F(Masters, WhatCannotRunIsRefusedWithTheReason) {
    EXPECT_THROW(
        {
            try {
                host.masters().start(*module, "RefusingMaster");
            } catch (const host::MasterError& error) {
                EXPECT_STREQ(error.what(), "'RefusingMaster' refused creation: no masters today");
                throw;
            }
        },
        host::MasterError);
    EXPECT_THROW(host.masters().start(*module, "Probed"), host::MasterError);
    EXPECT_TRUE(host.masters().instances().empty());
}

TEST_F(Masters, AnXPanelMasterHandsItsPanelBack) {
    host::MasterInstance& master = start("ProbedMaster", probe);
    const host::OptionsResult options = host.masters().options(master);
    EXPECT_FALSE(options.optionsCalled);
    ASSERT_NE(options.xpanel, nullptr);
    const host::XPanelDriver driver(host.xpanels(), options.xpanel);
    EXPECT_EQ(driver.controlByLabel("Ping").controlClass, "vButton");
    // Without a MasterInterface there are no options to open.
    EXPECT_THROW(host.masters().options(host.masters().start(*module, "PlainMaster")),
                 host::MasterError);
}

TEST_F(Masters, AClassicPanelIsAnsweredByTheUserTheTestPlays) {
    probe.rows = 3;
    host::MasterInstance& master = start("PanelMaster", probe);
    std::vector<std::string> rows;
    int bufferSize = 0;
    host.lwpanels().setUser([&](host::LWPanelDriver& user) {
        EXPECT_EQ(user.panel().title, "Test Panel");
        EXPECT_TRUE(user.panel().isOpen);
        rows = user.rows("Rows");
        user.click("Hit");
        user.click("Hit");
        user.chooseFile("Export...", "/tmp/export.txt");
        bufferSize = user.control("Export...").textBufferSize;
        EXPECT_THROW(user.click("Export..."), std::invalid_argument);
        EXPECT_THROW(user.click("Nothing"), std::out_of_range);
        user.cancel();
    });
    const host::OptionsResult options = host.masters().options(master);
    EXPECT_TRUE(options.optionsCalled);
    EXPECT_TRUE(options.error.empty());
    EXPECT_EQ(rows, (std::vector<std::string>{"row 0\n", "row 1\n", "row 2\n"}));
    EXPECT_EQ(probe.hits, 2);
    EXPECT_STREQ(probe.exported, "/tmp/export.txt");
    // Read with an empty seed: the host was handed 2048 bytes.
    EXPECT_EQ(bufferSize, 2048);
    // Cancelled, and the panel may be cancelled.
    EXPECT_EQ(probe.openResult, 0);
    const host::ClassicPanelRecord& panel = host.lwpanels().panel(host.lwpanels().panels().at(0));
    EXPECT_FALSE(panel.isOpen);
    EXPECT_EQ(panel.lastOpenFlags, PANF_BLOCKING | PANF_CANCEL);
    // "Export..." sits on the row of "Hit", 10 pixels right of it.
    const host::ClassicControlRecord* hit = panel.control("Hit");
    const host::ClassicControlRecord* exporting = panel.control("Export...");
    EXPECT_EQ(exporting->y, hit->y);
    EXPECT_EQ(exporting->x, hit->x + hit->width + 10);
    EXPECT_TRUE(host.lwpanels().faults().empty());
}

TEST_F(Masters, WhatTheUserThrowsReachesTheCallerNotTheModule) {
    host::MasterInstance& master = start("PanelMaster", probe);
    host.lwpanels().setUser([](host::LWPanelDriver& user) { user.click("Missing"); });
    EXPECT_THROW(host.masters().options(master), std::out_of_range);
    EXPECT_EQ(probe.options, 1);
    // Nobody at the host: the panel closes at once.
    host.lwpanels().setUser(nullptr);
    host.masters().options(master);
    EXPECT_EQ(probe.openResult, 1);
    EXPECT_TRUE(host.messages().errors().empty());
}

TEST_F(Masters, AnExceptionInOptionsIsReportedNotThrownIntoTheHost) {
    probe.throwIn = "options";
    host::MasterInstance& master = start("PanelMaster", probe);
    const host::OptionsResult options = host.masters().options(master);
    EXPECT_TRUE(options.optionsCalled);
    const auto errors = host.messages().errors();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].first, "An exception occured in LWPanel::Options():");
    EXPECT_EQ(errors[0].second, "options failed");
}

} // namespace
} // namespace quarn::test
