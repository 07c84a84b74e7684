// Panels of the module's servers, built through the interface activation and driven through
// the reference host as a person would drive them.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "host/panels/png_file.h"
#include "host/panels/xpanel_driver.h"
#include "host/panels/xpanel_renderer.h"
#include "tests/support/test_host.h"
#include "tests/support/test_panels.h"

namespace quarn::test {
namespace {

constexpr unsigned int addressID = 0x9900;
constexpr unsigned int logoID = 0x9901;
constexpr unsigned int countID = 0x9000;
constexpr unsigned int scaleID = 0x9003;
constexpr unsigned int tintID = 0x9005;
constexpr unsigned int opacityID = 0x9006;
constexpr unsigned int resetID = 0x9008;

class XPanels : public TestModuleHost {
protected:
    void SetUp() override {
        TestModuleHost::SetUp();
        tables = activate("PanelServer");
    }
    void TearDown() override {
        if (instance != nullptr) {
            tables.inst.destroy(instance);
        }
    }

    LWInstance create() {
        LWError error = nullptr;
        instance = tables.inst.create(nullptr, &probe, &error);
        EXPECT_NE(instance, nullptr);
        return instance;
    }

    // The host asks for the instance's panel, as when the user opens its properties.
    int openPanel(LWInterface& record, int version = LWINTERFACE_VERSION,
                  const char* server = "PanelServer") {
        return module->activate(TEST_INTERFACE_CLASS, server, version, &record);
    }

    host::XPanelDriver openDriver() {
        create();
        LWInterface record{instance, nullptr, nullptr, nullptr};
        EXPECT_EQ(openPanel(record), LW_ACTIVATE_OK);
        return host::XPanelDriver(host.xpanels(), record.panel);
    }

    host::XPanelService& panels() { return host.xpanels(); }

    TestTables tables;
    PanelProbe probe{};
    LWInstance instance = nullptr;
};

TEST_F(XPanels, InterfaceBuildsTheViewPanelOnceFromTheTables) {
    create();
    LWInterface first{instance, nullptr, nullptr, nullptr};
    ASSERT_EQ(openPanel(first), LW_ACTIVATE_OK);
    ASSERT_NE(first.panel, nullptr);
    LWInterface second{instance, nullptr, nullptr, nullptr};
    ASSERT_EQ(openPanel(second), LW_ACTIVATE_OK);
    EXPECT_EQ(second.panel, first.panel);
    EXPECT_EQ(probe.interfaceCalls, 2);
    EXPECT_EQ(panels().panels().size(), 1u);

    const host::XPanelRecord& panel = panels().panel(first.panel);
    EXPECT_EQ(panel.type, LWXP_PANEL_VIEW);
    ASSERT_EQ(panel.controls.size(), 11u);
    EXPECT_EQ(panel.controls[0].id, logoID);
    EXPECT_EQ(panel.controls[0].label, "");
    EXPECT_EQ(panel.controls[0].controlClass, "dThumbnail");
    EXPECT_EQ(panel.controls[1].id, addressID);
    EXPECT_EQ(panel.controls[1].controlClass, "vButton");
    EXPECT_EQ(panel.data.size(), 8u);
    // The view instance and the panel's own data are both the instance's panel part.
    EXPECT_NE(panel.instance, nullptr);
    EXPECT_EQ(panel.ownData, panel.instance);
    EXPECT_NE(panel.get, nullptr);
    EXPECT_NE(panel.set, nullptr);
    EXPECT_NE(panel.changeNotify, nullptr);
    EXPECT_EQ(panel.destroyNotify, nullptr);

    // The shared hints and the server's own, recorded per control.
    const host::XPanelControlRecord& logo = *panel.control(logoID);
    EXPECT_NE(logo.draw, nullptr);
    EXPECT_EQ(logo.style, 0x80000601u);
    const host::XPanelControlRecord& address = *panel.control(addressID);
    EXPECT_NE(address.click, nullptr);
    EXPECT_TRUE(address.divider);
    EXPECT_TRUE(panel.control(tintID)->divider);
    EXPECT_FALSE(panel.control(countID)->divider);
    EXPECT_NE(panel.control(resetID)->click, nullptr);
    EXPECT_EQ(panel.control(0x9001)->entries,
              (std::vector<std::string>{"Normal", "Additive", "Multiply"}));
    EXPECT_TRUE(panels().faults().empty()) << panels().faults().front();
}

TEST_F(XPanels, InterfaceActivationVersionsAndRecords) {
    create();
    LWInterface record{instance, nullptr, nullptr, nullptr};
    EXPECT_EQ(openPanel(record, 3), LW_ACTIVATE_BADVERSION);
    EXPECT_EQ(record.panel, nullptr);
    EXPECT_EQ(probe.interfaceCalls, 0);
    EXPECT_EQ(module->activate(TEST_INTERFACE_CLASS, "PanelServer", LWINTERFACE_VERSION, nullptr),
              LW_ACTIVATE_OK);
    LWInterface noInstance{nullptr, nullptr, nullptr, nullptr};
    EXPECT_EQ(openPanel(noInstance), LW_ACTIVATE_OK);
    EXPECT_EQ(noInstance.panel, nullptr);
    EXPECT_TRUE(panels().panels().empty());

    // The framework's default interface builds no panel.
    TestTables bare = activate("BarePanel");
    LWError error = nullptr;
    LWInstance bareInstance = bare.inst.create(nullptr, nullptr, &error);
    LWInterface bareRecord{bareInstance, nullptr, nullptr, nullptr};
    EXPECT_EQ(openPanel(bareRecord, LWINTERFACE_VERSION, "BarePanel"), LW_ACTIVATE_OK);
    EXPECT_EQ(bareRecord.panel, nullptr);
    EXPECT_TRUE(panels().panels().empty());
    bare.inst.destroy(bareInstance);
}

TEST_F(XPanels, AnExceptionInInterfaceIsReportedAndAnsweredWithFour) {
    probe.interfaceThrows = "no panel today";
    create();
    LWInterface record{instance, nullptr, nullptr, nullptr};
    EXPECT_EQ(openPanel(record), LW_ACTIVATE_FAILED);
    EXPECT_EQ(host.messages().errors(),
              (std::vector<host::Message>{
                  {host::Message::Kind::Error,
                   "An exception occured in Xpanel::Interface():", "no panel today"}}));
}

struct ShownCase {
    const char* label;
    const char* text;
};

TEST_F(XPanels, TheDriverReadsWhatEachControlShows) {
    host::XPanelDriver driver = openDriver();
    for (const ShownCase& shown :
         {ShownCase{"Count", "3"}, ShownCase{"Mode", "Additive"}, ShownCase{"Enabled", "on"},
          ShownCase{"Scale", "2.5"}, ShownCase{"Amount", "25 %"},
          ShownCase{"Tint", "0.1, 0.2, 0.3"}, ShownCase{"Opacity", "(parameter)"},
          ShownCase{"Connected", "(none)"}}) {
        EXPECT_EQ(driver.shownText(driver.controlByLabel(shown.label).id), shown.text)
            << shown.label;
    }
    // Animatable values read through the parameter service once there is one.
    panels().parameters().read = [](void* parameter) -> std::optional<std::vector<double>> {
        return std::vector<double>{*static_cast<double*>(parameter)};
    };
    EXPECT_EQ(driver.shownText(opacityID), "50 %");
    EXPECT_THROW(driver.controlByLabel("Nothing"), std::out_of_range);
}

TEST_F(XPanels, SettingDraggingAndClickingReachTheInstanceWithTheirEvents) {
    host::XPanelDriver driver = openDriver();
    EXPECT_EQ(driver.set(countID, 7), 1);
    EXPECT_EQ(driver.shown(countID), host::ControlValue(7));
    EXPECT_EQ(driver.drag(scaleID, 1.5), 1);
    EXPECT_EQ(driver.shown(scaleID), host::ControlValue(1.5));
    EXPECT_EQ(driver.set(tintID, std::array<double, 3>{1, 0.5, 0}), 1);
    EXPECT_EQ(driver.shownText(tintID), "1, 0.5, 0");
    driver.click(resetID);
    EXPECT_EQ(probe.buttonClicks, 1);
    EXPECT_EQ(driver.shown(countID), host::ControlValue(0));
    driver.notify(0, 0, LWXP_EVENT_OPENED);
    driver.notify(0, 0, LWXP_EVENT_CLOSED);

    ASSERT_EQ(probe.eventCount, 6);
    const PanelEvent expected[] = {{countID, countID, 2},
                                   {scaleID, scaleID, 1},
                                   {tintID, tintID, 2},
                                   {resetID, resetID, 3},
                                   {0, 0, 4},
                                   {0, 0, 5}};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(probe.events[i].controlId, expected[i].controlId) << i;
        EXPECT_EQ(probe.events[i].valueId, expected[i].valueId) << i;
        EXPECT_EQ(probe.events[i].event, expected[i].event) << i;
    }

    // A value that does not fit, and an animatable value without a parameter service.
    EXPECT_THROW(driver.set(countID, std::string("many")), std::invalid_argument);
    EXPECT_THROW(driver.set(opacityID, 0.2), std::invalid_argument);
    EXPECT_THROW(driver.set(addressID, 1), std::invalid_argument);
    EXPECT_EQ(probe.eventCount, 6);
}

TEST_F(XPanels, CallbacksWithANullInstanceDoNothing) {
    host::XPanelDriver driver = openDriver();
    const host::XPanelRecord& panel = driver.panel();
    void* viewed = panel.instance;
    host::xpanelTable()->viewInst(driver.id(), nullptr);
    EXPECT_EQ(driver.shown(countID), host::ControlValue());
    EXPECT_EQ(driver.shownText(countID), "(none)");
    EXPECT_EQ(driver.set(countID, 9), 0);
    host::xpanelTable()->viewInst(driver.id(), viewed);
    EXPECT_EQ(driver.shown(countID), host::ControlValue(3));
}

struct LogoCase {
    int height;
    int minX, maxX, minY, maxY;
};

class DrawLogo : public XPanels, public ::testing::WithParamInterface<LogoCase> {};

TEST_P(DrawLogo, TheImageLandsAtTheOffsetOfTheHeight) {
    const LogoCase logo = GetParam();
    host::XPanelDriver driver = openDriver();
    const int width = 200;
    host::DrawLog log;
    const host::Raster raster = driver.drawControl(logoID, width, logo.height, &log);
    EXPECT_EQ(log.pixels, 104 * 56);
    EXPECT_EQ(log.minX, logo.minX);
    EXPECT_EQ(log.maxX, logo.maxX);
    EXPECT_EQ(log.minY, logo.minY);
    EXPECT_EQ(log.maxY, logo.maxY);
    // White first, the version and the date at the top right.
    EXPECT_EQ(raster.at(width - 1, logo.height - 1), (host::RGB{255, 255, 255}));
    ASSERT_EQ(log.texts.size(), 2u);
    EXPECT_TRUE(log.texts[0].text.rfind("V1.4 (", 0) == 0) << log.texts[0].text;
    EXPECT_EQ(log.texts[0].colour, LWXP_COLOUR_TEXT);
    EXPECT_EQ(log.texts[0].y, 4);
    EXPECT_EQ(log.texts[1].y, 7 + 8);
    EXPECT_EQ(log.texts[1].text.size(), std::string("Jan 22 2009").size());
    for (const host::DrawLog::Text& text : log.texts) {
        EXPECT_EQ(text.x, width - (static_cast<int>(text.text.size()) * 6 - 1) - 4) << text.text;
    }
}

INSTANTIATE_TEST_SUITE_P(Heights, DrawLogo,
                         ::testing::Values(LogoCase{56, 0, 103, 0, 55},
                                           LogoCase{40, -8, 95, -8, 47},
                                           LogoCase{57, 0, 103, 0, 55}),
                         [](const ::testing::TestParamInfo<LogoCase>& heights) {
                             return "Height" + std::to_string(heights.param.height);
                         });

TEST_F(XPanels, DrawLogoDrawsNothingForAnotherControlOrWithoutAPanel) {
    host::XPanelDriver driver = openDriver();
    LWXpControlDrawFunc* draw = driver.control(logoID).draw;
    host::Raster raster(104, 56);
    EXPECT_FALSE(
        host::callDrawFunction(draw, driver.id(), addressID, raster, 0, 0, 104, 56).drewAnything());
    EXPECT_FALSE(
        host::callDrawFunction(draw, nullptr, logoID, raster, 0, 0, 104, 56).drewAnything());
}

TEST_F(XPanels, AnOwnedPanelDestroyedByTheHostIsForgotten) {
    probe.ownsPanel = 1;
    host::XPanelDriver driver = openDriver();
    EXPECT_NE(driver.panel().destroyNotify, nullptr);
    panels().destroy(driver.id());
    EXPECT_EQ(probe.destroyNotifications, 1);
    tables.inst.destroy(instance);
    instance = nullptr;
    // The instance did not destroy the panel a second time.
    EXPECT_EQ(panels().moduleDestroys(), 0);
    EXPECT_TRUE(panels().faults().empty());
}

TEST_F(XPanels, OnlyAnOwnedPanelGoesWithItsInstance) {
    for (int owned : {1, 0}) {
        probe = PanelProbe{};
        probe.ownsPanel = owned;
        host::XPanelDriver driver = openDriver();
        tables.inst.destroy(instance);
        instance = nullptr;
        EXPECT_EQ(panels().find(driver.id()) == nullptr, owned == 1);
        EXPECT_EQ(probe.destroyNotifications, 0);
        panels().destroyAll();
    }
    EXPECT_EQ(panels().moduleDestroys(), 1);
}

TEST_F(XPanels, TheAddressButtonOpensTheMakersAddress) {
#if defined(_WIN32)
    GTEST_SKIP() << "the Windows build opens the address for real";
#else
    host::XPanelDriver driver = openDriver();
    driver.click(addressID);
    auto* opened =
        reinterpret_cast<QuarnTestOpenedAddress*>(module->symbol(QUARN_TEST_OPENED_ADDRESS));
    ASSERT_NE(opened, nullptr);
    OpenedAddressProbe last{};
    opened(&last);
    EXPECT_EQ(last.count, 1);
    EXPECT_EQ(std::string(last.address), driver.control(addressID).label);
    // The flavour the test module builds on decides how the platform is asked.
    if (module->descriptor().sysMachine == LW_MACHINE_MACOSX_I386) {
        EXPECT_STREQ(last.opener, "ICLaunchURL");
    } else {
        EXPECT_STREQ(last.opener, "ShellExecuteA");
        EXPECT_STREQ(last.operation, "open");
        EXPECT_STREQ(last.directory, "c:\\");
        EXPECT_EQ(last.show, 5);
    }
#endif
}

TEST_F(XPanels, TheWholePanelRendersAndReadsBackAsPNG) {
    host::XPanelDriver driver = openDriver();
    const host::Raster raster = host::renderPanel(driver);
    EXPECT_EQ(raster.width(), 360);
    EXPECT_GT(raster.height(), 56 + 9 * 20);
    // The logo's first pixel inside the thumbnail, drawn by the module: not the white ground.
    EXPECT_NE(raster.at(8 + 10, 8 + 2 + 28), (host::RGB{255, 255, 255}));
    const std::string path =
        (std::filesystem::temp_directory_path() / "quarn_xpanel_test.png").string();
    if (!host::pngAvailable()) {
        EXPECT_THROW(host::writePng(raster, path), std::runtime_error);
        return;
    }
    host::writePng(raster, path);
    const host::Raster back = host::readPng(path);
    std::filesystem::remove(path);
    EXPECT_EQ(back.width(), raster.width());
    EXPECT_EQ(back.height(), raster.height());
    EXPECT_EQ(back.pixels(), raster.pixels());
}

} // namespace
} // namespace quarn::test
