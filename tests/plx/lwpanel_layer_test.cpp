// The classic panel layer linked in directly, against the reference host: the interface
// activation, the control callbacks' way back to the owner, text buffers, and which panels a
// wrapper destroys.
#include <gtest/gtest.h>

#include <string>

#include "host/run/host.h"
#include "plx/lwpanel_adaptor.h"

namespace quarn::test {
namespace {

class Owner : public plx::LWPanelMasterHandler {
public:
    Owner() : LWPanelMasterHandler(nullptr, nullptr, nullptr) {}

    int Options() override {
        ++options;
        return 0;
    }
    void controlEvent(plx::PanelControl&) { ++events; }
    int controlCount(plx::PanelControl&) { return 3; }
    const char* controlName(plx::PanelControl&, int row) { return row == 1 ? "one" : "other"; }

    plx::LWPanel& ownPanel() { return m_panel; }

    int options = 0;
    int events = 0;
};

using Adaptor = plx::LWPanelAdaptor<Owner>;
using Callbacks = plx::PanelControlAdaptor<Owner>;

class PanelLayer : public ::testing::Test {
protected:
    void SetUp() override { plx::SetSuperGlobal(host::Host::globalFunction()); }

    host::LWPanelService& service() { return host.lwpanels(); }

    host::Host host;
};

TEST_F(PanelLayer, InterfaceHandsTheHostTheOptionsAndNoPanel) {
    int sentinel = 0;
    LWInterface record{nullptr, &sentinel, nullptr, nullptr};
    EXPECT_EQ(Adaptor::Interface(3, host::Host::globalFunction(), &record, nullptr),
              LW_ACTIVATE_BADVERSION);
    EXPECT_EQ(record.panel, &sentinel);
    EXPECT_EQ(Adaptor::Interface(4, host::Host::globalFunction(), nullptr, nullptr),
              LW_ACTIVATE_OK);

    Owner owner;
    record = {&owner, &sentinel, nullptr, [](LWInstance, const char*) -> LWError {
                  return "never";
              }};
    ASSERT_EQ(Adaptor::Interface(4, host::Host::globalFunction(), &record, nullptr),
              LW_ACTIVATE_OK);
    EXPECT_EQ(record.panel, nullptr);
    EXPECT_EQ(record.command, nullptr);
    ASSERT_NE(record.options, nullptr);
    EXPECT_EQ(record.options(static_cast<LWInstance>(&owner)), nullptr);
    EXPECT_EQ(owner.options, 1);
}

TEST_F(PanelLayer, CallbacksFindTheOwnerThroughThePanelsUserData) {
    Owner owner;
    plx::LWPanel& panel = owner.ownPanel();
    panel.create("Owned");
    const plx::PanelControl list = plx::addListBox<Owner>(panel, "List", 100, 4);
    const plx::PanelControl button = plx::addButton<Owner>(panel, "Button");
    void* listData = list.handle();

    // No user data yet: the neutral answers.
    EXPECT_EQ(Callbacks::cb_Count(listData), 0);
    EXPECT_STREQ(Callbacks::cb_Name(listData, 1), "");
    Callbacks::cb_Event(button.handle(), nullptr);
    EXPECT_EQ(Callbacks::cb_Count(nullptr), 0);
    EXPECT_STREQ(Callbacks::cb_Name(nullptr, 0), "");
    EXPECT_EQ(owner.events, 0);

    panel.setUserData(&owner);
    EXPECT_EQ(Callbacks::cb_Count(listData), 3);
    EXPECT_STREQ(Callbacks::cb_Name(listData, 1), "one");
    Callbacks::cb_Event(button.handle(), nullptr);
    EXPECT_EQ(owner.events, 1);
    // The host reaches the same callbacks through what the wiring handed it.
    const host::ClassicControlRecord& wiredList = service().control(list.handle());
    EXPECT_EQ(wiredList.userData, listData);
    EXPECT_EQ(wiredList.count(wiredList.userData), 3);
    EXPECT_NE(service().control(button.handle()).event, nullptr);
    EXPECT_TRUE(service().faults().empty());
}

TEST_F(PanelLayer, TextsAreReadIntoABufferSizedByTheSeed) {
    plx::LWPanel panel;
    panel.create("Texts");
    const plx::PanelControl save = plx::addSaveButton<Owner>(panel, "Save...", 80);
    host::ClassicControlRecord& record = service().control(save.handle());
    record.path = "/tmp/out.txt";
    EXPECT_EQ(save.getText(CTL_VALUE), "/tmp/out.txt");
    EXPECT_EQ(record.textBufferSize, plx::PanelControl::emptySeedBuffer);
    record.path = "abc";
    EXPECT_EQ(save.getText(CTL_VALUE, "seed"), "abc");
    EXPECT_EQ(record.textBufferSize, 5);
    // Without a control nothing is asked.
    EXPECT_EQ(plx::PanelControl().getText(CTL_VALUE), "");
    EXPECT_EQ(plx::PanelControl().width(), 0);
}

TEST_F(PanelLayer, OnlyTheCreatorDestroysItsPanel) {
    LWPanelID foreign = nullptr;
    {
        plx::LWPanel creator;
        creator.create("First");
        foreign = creator.id();
        {
            plx::LWPanel wrapper(foreign);
            EXPECT_FALSE(wrapper.owned());
        }
        EXPECT_NE(service().find(foreign), nullptr);
        {
            plx::LWPanel copy;
            copy = creator;
            EXPECT_EQ(copy.id(), foreign);
            EXPECT_EQ(copy.title(), "First");
            EXPECT_FALSE(copy.owned());
        }
        EXPECT_NE(service().find(foreign), nullptr);

        // A second panel replaces the first.
        creator.create("Second");
        EXPECT_EQ(service().find(foreign), nullptr);
        EXPECT_EQ(service().panels().size(), 1u);
        EXPECT_EQ(service().panel(creator.id()).title, "Second");
    }
    EXPECT_TRUE(service().panels().empty());
    EXPECT_EQ(service().moduleDestroys(), 2);
    EXPECT_TRUE(service().faults().empty());
}

} // namespace
} // namespace quarn::test
