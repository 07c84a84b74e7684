// The reference host's panel service on its own: hint lists walked generically, what it
// refuses, form panels, and the drawing functions' clipping.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "host/panels/bitmap_font.h"
#include "host/panels/xpanel_drawing.h"
#include "host/panels/xpanel_driver.h"
#include "host/panels/xpanel_hints.h"
#include "host/panels/xpanel_renderer.h"
#include "host/run/host.h"

namespace quarn::test {
namespace {

void* word(std::uintptr_t value) {
    return reinterpret_cast<void*>(value);
}

TEST(HintWalking, CountsArgumentsFromTheTagAndFollowsListsAndIncludes) {
    int marker = 0;
    LWXPanelHint nested[] = {word(0x3D000002), word(7), word(8), word(0)};
    LWXPanelHint list[] = {
        word(0x12345601),
        word(1),          // unknown tag, one argument
        word(0x3D000000), // no arguments
        word(0x3D021481),
        word(0x9000),
        word(0x9001),
        word(0x9002),
        word(0), // list
        word(LWXP_HINT_INCLUDE),
        word(0x9005),
        nested, // walked at ID 0x9005
        word(0x3D000103),
        &marker,
        word(0),
        // A negative 32-bit value, sign-extended to the word's width as the module hands it.
        word(static_cast<std::uintptr_t>(static_cast<std::intptr_t>(std::int32_t{-2147482111}))),
        word(0),
    };
    const std::vector<host::Hint> hints = host::walkHints(list, 0);
    ASSERT_EQ(hints.size(), 5u);
    EXPECT_EQ(hints[0].tag, 0x12345601u);
    EXPECT_EQ(hints[0].arguments, (std::vector<void*>{word(1)}));
    EXPECT_TRUE(hints[1].arguments.empty());
    EXPECT_EQ(hints[2].word(0), 0x9000u);
    EXPECT_EQ(hints[2].list, (std::vector<void*>{word(0x9001), word(0x9002)}));
    EXPECT_EQ(hints[3].tag, 0x3D000002u);
    EXPECT_EQ(hints[3].scope, 0x9005u);
    EXPECT_EQ(hints[4].arguments[0], &marker);
    EXPECT_EQ(hints[4].word(2), 0x80000601u);
    EXPECT_EQ(hints[4].scope, 0u);
    EXPECT_TRUE(host::walkHints(nullptr, 0).empty());
}

TEST(HintWalking, ListsWithoutEndAreRefused) {
    std::vector<LWXPanelHint> endless(64, word(0x3D000000));
    EXPECT_THROW(host::walkHints(endless.data(), 0, {64, 8}), host::HintError);
    // A list whose 0x80 list runs past the limit.
    std::vector<LWXPanelHint> openList(64, word(0x9000));
    openList[0] = word(0x3D021481);
    EXPECT_THROW(host::walkHints(openList.data(), 0, {64, 8}), host::HintError);
    // A list that includes itself.
    LWXPanelHint self[] = {word(LWXP_HINT_INCLUDE), word(0), nullptr, word(0)};
    self[2] = self;
    EXPECT_THROW(host::walkHints(self, 0), host::HintError);
}

class PanelService : public ::testing::Test {
protected:
    LWXPanelID create(int type) { return table->create(type, controls); }

    host::Host host;
    host::XPanelService& service = host.xpanels();
    LWXPanelFuncs* table = host::xpanelTable();
    LWXPanelControl controls[4] = {{0x9000, "Count", "integer"},
                                   {0x9001, "Scale", "float"},
                                   {0x9002, "Name", "string"},
                                   {0, nullptr, nullptr}};
    LWXPanelDataDesc data[4] = {{0x9000, "Count", "integer"},
                                {0x9001, "Scale", "float"},
                                {0x9002, "Name", "string"},
                                {0, nullptr, nullptr}};
};

TEST_F(PanelService, WhatTheModuleHandsWronglyIsRecordedNotObeyed) {
    LWXPanelID panel = create(LWXP_PANEL_VIEW);
    LWXPanelHint unknownControl[] = {word(LWXP_HINT_DIVIDER_ADD), word(0x9000), word(0x9999),
                                     word(0), word(0)};
    table->hint(panel, 0, unknownControl);
    EXPECT_TRUE(service.panel(panel).control(0x9000)->divider);
    ASSERT_EQ(service.faults().size(), 1u);
    EXPECT_EQ(service.faults()[0],
              "hint 0x3D021481 names control 0x9999, which the panel does not have");

    std::vector<LWXPanelHint> endless(5000, word(LWXP_HINT_DIVIDER_ADD));
    table->hint(panel, 0, endless.data());
    EXPECT_EQ(service.faults().size(), 2u);
    EXPECT_EQ(table->create(7, controls), nullptr);
    table->viewRefresh(word(0x1234));
    table->destroy(panel);
    table->destroy(panel);
    EXPECT_EQ(service.faults().size(), 5u);
    EXPECT_EQ(service.moduleDestroys(), 2);
    EXPECT_TRUE(service.panels().empty());
}

TEST_F(PanelService, AFormPanelKeepsItsValuesInTheHost) {
    LWXPanelID panel = create(LWXP_PANEL_FORM);
    table->describe(panel, data, nullptr, nullptr);
    int count = 12;
    double scale = 0.75;
    char name[] = "spot";
    table->formSet(panel, 0x9000, &count);
    table->formSet(panel, 0x9001, &scale);
    table->formSet(panel, 0x9002, name);
    EXPECT_EQ(*static_cast<int*>(table->formGet(panel, 0x9000)), 12);
    EXPECT_EQ(*static_cast<double*>(table->formGet(panel, 0x9001)), 0.75);
    EXPECT_STREQ(static_cast<const char*>(table->formGet(panel, 0x9002)), "spot");
    EXPECT_EQ(table->post(panel), 1);
    EXPECT_TRUE(service.faults().empty());
    // A view panel's values are the instance's.
    EXPECT_EQ(table->formGet(create(LWXP_PANEL_VIEW), 0x9000), nullptr);
    EXPECT_EQ(service.faults().size(), 1u);
}

// A distance control is a number with its label and its value in metres, drawn in a row as a
// plain number is; only the drawn classes ("dThumbnail") get an area of their own.
TEST_F(PanelService, ADistanceIsDrawnAsANumberInMetres) {
    LWXPanelControl numbers[3] = {
        {0x9001, "Size", "float"}, {0x9003, "Reach", "distance"}, {0, nullptr, nullptr}};
    LWXPanelDataDesc described[3] = {
        {0x9001, "Size", "float"}, {0x9003, "Reach", "distance"}, {0, nullptr, nullptr}};
    LWXPanelID panel = table->create(LWXP_PANEL_FORM, numbers);
    table->describe(panel, described, nullptr, nullptr);
    double half = 0.5;
    table->formSet(panel, 0x9001, &half);
    table->formSet(panel, 0x9003, &half);
    const host::XPanelDriver driver(service, panel);
    EXPECT_EQ(driver.shownText(0x9001), "0.5");
    EXPECT_EQ(driver.shownText(0x9003), "0.5 m");

    LWXPanelControl plain[3] = {
        {0x9001, "Size", "float"}, {0x9003, "Reach", "float"}, {0, nullptr, nullptr}};
    LWXPanelID twin = table->create(LWXP_PANEL_FORM, plain);
    table->describe(twin, described, nullptr, nullptr);
    table->formSet(twin, 0x9001, &half);
    table->formSet(twin, 0x9003, &half);
    const host::Raster drawn = host::renderPanel(driver);
    const host::Raster twinDrawn = host::renderPanel(host::XPanelDriver(service, twin));
    ASSERT_EQ(drawn.height(), twinDrawn.height());
    // The labels are drawn alike; the rows differ only where " m" follows the value.
    const int labels = host::font::textWidth("Reach");
    for (int y = 0; y < drawn.height(); ++y) {
        for (int x = 0; x < labels; ++x) {
            ASSERT_EQ(drawn.at(x, y), twinDrawn.at(x, y)) << x << "," << y;
        }
    }
    EXPECT_NE(drawn.pixels(), twinDrawn.pixels());
}

TEST(PanelDrawing, DrawingStaysInsideTheAreaAndIsLogged) {
    host::Raster raster(20, 10, {0, 0, 0});
    host::DrawArea area(raster, 5, 2, 10, 6);
    LWXPDrawFuncs* draw = host::drawFunctions();
    draw->drawRGBBox(area.id(), 255, 255, 255, -100, -100, 1000, 1000);
    draw->drawRGBPixel(area.id(), 255, 0, 0, 10, 0);
    draw->drawRGBPixel(area.id(), 300, -5, 0, 0, 0);
    draw->drawLine(area.id(), LWXP_COLOUR_TEXT, -50, 3, 50, 3);
    draw->drawText(area.id(), "Wide text", LWXP_COLOUR_TEXT, 2, 1);
    draw->drawText(area.id(), nullptr, LWXP_COLOUR_TEXT, 2, 1);
    draw->drawRGBPixel(nullptr, 1, 2, 3, 0, 0);
    EXPECT_EQ(raster.at(4, 2), (host::RGB{0, 0, 0}));
    EXPECT_EQ(raster.at(15, 2), (host::RGB{0, 0, 0}));
    EXPECT_EQ(raster.at(5, 8), (host::RGB{0, 0, 0}));
    EXPECT_EQ(raster.at(14, 7), (host::RGB{255, 255, 255}));
    EXPECT_EQ(raster.at(5, 2), (host::RGB{255, 0, 0}));
    const host::DrawLog& log = area.log();
    EXPECT_EQ(log.pixels, 2);
    EXPECT_EQ(log.clippedPixels, 1);
    EXPECT_EQ(log.maxX, 10);
    EXPECT_EQ(log.texts.size(), 1u);
    EXPECT_EQ(draw->textWidth(nullptr, "Wide text"), host::font::textWidth("Wide text"));
    EXPECT_EQ(host::font::textWidth(""), 0);
    EXPECT_EQ(host::font::textWidth("ab"), 11);
    EXPECT_EQ(draw->textHeight(nullptr, "ab"), 7);
}

} // namespace
} // namespace quarn::test
