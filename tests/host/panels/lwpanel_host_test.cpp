// The host's classic panels on their own: what a module hands wrongly is refused and recorded,
// file buttons hand their path only when it fits, and a panel is drawn with its list's rows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/panels/bitmap_font.h"
#include "host/panels/lwpanel_driver.h"
#include "host/panels/lwpanel_layout.h"
#include "host/run/host.h"

namespace quarn::test {
namespace {

std::vector<std::string> listed = {"    7 - Alpha\n", "   12 - Beta\n", "  123 - Gamma\n"};

int countRows(void*) {
    return static_cast<int>(listed.size());
}

const char* nameRow(void*, int row) {
    return row >= 0 && row < static_cast<int>(listed.size())
               ? listed[static_cast<std::size_t>(row)].c_str()
               : nullptr;
}

int fired = 0;
void onEvent(LWControl*, void*) {
    ++fired;
}

class ClassicPanels : public ::testing::Test {
protected:
    void SetUp() override {
        fired = 0;
        panel = table->create("Panel", table);
    }

    LWControl* add(const char* kind, int type, int width = 0) {
        LWPanControlDesc desc{};
        if (type == LWT_LISTBOX) {
            desc.listbox = {LWT_LISTBOX, width, 5, 0, &countRows, &nameRow};
        } else {
            desc.integer = {type, width};
        }
        return table->addControl(panel, kind, &desc, kind);
    }

    LWValue pointer(void* value) {
        LWValue record{};
        record.ptr = {LWT_POINTER, value};
        return record;
    }

    const std::vector<std::string>& faults() const { return host.lwpanels().faults(); }

    host::Host host;
    LWPanelFuncs* table = host::lwpanelTable();
    LWPanelID panel = nullptr;
};

TEST_F(ClassicPanels, WhatTheModuleHandsWronglyIsRefusedWithoutEffect) {
    EXPECT_EQ(add("SliderControl", LWT_INTEGER), nullptr);
    EXPECT_EQ(add("ButtonControl", LWT_STRING), nullptr);
    EXPECT_EQ(table->addControl(panel, "ButtonControl", nullptr, "x"), nullptr);
    EXPECT_EQ(table->addControl(nullptr, "ButtonControl", nullptr, "x"), nullptr);
    LWPanControlDesc noNames{};
    noNames.listbox = {LWT_LISTBOX, 100, 4, 0, &countRows, nullptr};
    EXPECT_EQ(table->addControl(panel, "ListBoxControl", &noNames, "List"), nullptr);
    EXPECT_EQ(faults().size(), 5u);
    EXPECT_TRUE(host.lwpanels().panel(panel).controls.empty());

    LWControl* button = add("ButtonControl", LWT_INTEGER);
    ASSERT_NE(button, nullptr);
    LWValue text{};
    text.str = {LWT_STRING, nullptr, 0};
    button->get(button, CTL_X, &text); // an integer asked as a text
    button->get(button, CTL_VALUE, nullptr);
    button->get(button, 99, &text);
    LWValue wide{};
    wide.intv = {LWT_INTEGER, -4};
    button->set(button, CTL_W, &wide);
    LWValue owner = pointer(nullptr);
    button->set(button, CTL_PANEL, &owner);
    void* data = nullptr;
    table->get(panel, 77, &data);
    table->set(panel, PAN_W, &data);
    table->open(reinterpret_cast<LWPanelID>(0x1234), PANF_BLOCKING);
    EXPECT_EQ(faults().size(), 13u);
    EXPECT_EQ(faults()[5], "control 'ButtonControl' (ButtonControl): attribute 0 takes a value of "
                           "type 2, not 1");
    EXPECT_GT(host.lwpanels().control(button).width, 0);

    // A control of a destroyed panel stays a handle the host knows; using it is a fault.
    table->destroy(panel);
    LWValue position{};
    position.intv = {LWT_INTEGER, 0};
    button->get(button, CTL_X, &position);
    EXPECT_EQ(faults().back(), "control 'ButtonControl' (ButtonControl): its panel is gone");
    table->destroy(panel);
    EXPECT_EQ(faults().back(), "destroy: no such panel (destroyed twice?)");
}

TEST_F(ClassicPanels, AttributesFollowTheValueRecords) {
    LWControl* list = add("ListBoxControl", LWT_LISTBOX, 150);
    LWControl* button = add("ButtonControl", LWT_INTEGER);
    ASSERT_NE(list, nullptr);
    LWValue own = pointer(list);
    list->set(list, CTL_USERDATA, &own);
    LWValue event = pointer(reinterpret_cast<void*>(&onEvent));
    button->set(button, CTL_EVENT, &event);

    LWValue answer = pointer(nullptr);
    list->get(list, CTL_PANEL, &answer);
    EXPECT_EQ(answer.ptr.ptr, panel);
    list->get(list, CTL_USERDATA, &answer);
    EXPECT_EQ(answer.ptr.ptr, list);
    LWValue number{};
    number.intv = {LWT_INTEGER, 0};
    list->get(list, CTL_W, &number);
    EXPECT_EQ(number.intv.value, 150);
    list->get(list, CTL_H, &number);
    EXPECT_EQ(number.intv.value, host::classicListHeight(5));
    button->get(button, CTL_Y, &number);
    EXPECT_EQ(number.intv.value,
              host::classicLayout::margin + host::classicListHeight(5) + host::classicLayout::gap);
    button->get(button, CTL_W, &number);
    EXPECT_EQ(number.intv.value, host::font::textWidth("ButtonControl") + 24);

    int user = 5;
    void* data = &user;
    table->set(panel, PAN_USERDATA, &data);
    void* back = nullptr;
    table->get(panel, PAN_USERDATA, &back);
    EXPECT_EQ(back, &user);
    EXPECT_TRUE(faults().empty());

    host::LWPanelDriver driver(host.lwpanels(), panel);
    driver.click("ButtonControl");
    EXPECT_EQ(fired, 1);
    EXPECT_THROW(driver.click("ListBoxControl"), std::invalid_argument);
    EXPECT_THROW(driver.chooseFile("ButtonControl", "/x"), std::invalid_argument);
    EXPECT_EQ(driver.rows("ListBoxControl"), listed);
}

TEST_F(ClassicPanels, AChosenPathIsHandedOnlyWhenItFits) {
    LWControl* save = add("SaveButtonControl", LWT_STRING, 80);
    ASSERT_NE(save, nullptr);
    host.lwpanels().control(save).path = "/a/path/that/is/long.txt";
    char small[8] = "seedxyz";
    LWValue text{};
    text.str = {LWT_STRING, small, static_cast<int>(sizeof small)};
    save->get(save, CTL_VALUE, &text);
    // A cut path would name another file: the module gets an empty text instead.
    EXPECT_STREQ(small, "");
    ASSERT_EQ(faults().size(), 1u);
    char room[64];
    text.str = {LWT_STRING, room, static_cast<int>(sizeof room)};
    save->get(save, CTL_VALUE, &text);
    EXPECT_STREQ(room, "/a/path/that/is/long.txt");
    EXPECT_EQ(host.lwpanels().control(save).textBufferSize, 64);
}

TEST_F(ClassicPanels, APanelIsDrawnWithItsTitleAndItsRows) {
    LWControl* list = add("ListBoxControl", LWT_LISTBOX, 150);
    LWValue own = pointer(list);
    list->set(list, CTL_USERDATA, &own);
    add("ButtonControl", LWT_INTEGER);
    host::LWPanelDriver driver(host.lwpanels(), panel);
    const host::Raster raster = driver.draw();
    const host::ClassicSize size = host::classicPanelSize(host.lwpanels().panel(panel));
    EXPECT_EQ(raster.width(), size.width);
    EXPECT_EQ(raster.height(), size.height + host::classicLayout::titleHeight);
    EXPECT_EQ(raster.width(), 150 + 2 * host::classicLayout::margin);
    // The three rows are drawn in ink inside the list; the rest of it stays blank.
    const int fieldTop = host::classicLayout::titleHeight + host::classicLayout::margin +
                         host::classicLayout::listHeading;
    auto inked = [&](int row) {
        int count = 0;
        const int top = fieldTop + 2 + row * host::classicLayout::rowHeight;
        for (int y = top; y < top + host::classicLayout::rowHeight; ++y) {
            for (int x = host::classicLayout::margin + 2; x < host::classicLayout::margin + 148;
                 ++x) {
                const host::RGB pixel = raster.at(x, y);
                count += pixel.r < 100 ? 1 : 0;
            }
        }
        return count;
    };
    EXPECT_GT(inked(0), 0);
    EXPECT_GT(inked(2), 0);
    EXPECT_EQ(inked(3), 0);
}

} // namespace
} // namespace quarn::test
