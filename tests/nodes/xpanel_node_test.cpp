// A node's panel: opened through the node's interface activation, kept informed of input
// events, and telling the host what a change needs.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "host/panels/xpanel_driver.h"
#include "hostapi/lwxpanel.h"
#include "tests/support/panel_node_host.h"

namespace quarn::test {
namespace {

using XPanelNode = PanelNodeHost;

struct EventCase {
    int event;
    std::size_t instanceUpdates;
    int previewUpdates;
};

void PrintTo(const EventCase& value, std::ostream* out) {
    *out << "event " << value.event;
}

class ChangeEvents : public XPanelNode, public ::testing::WithParamInterface<EventCase> {};

TEST_P(ChangeEvents, TellTheHostWhatTheChangeNeeds) {
    const EventCase& change = GetParam();
    host.instanceUpdates().clear();
    const unsigned int mode = controlID("Mode");
    driver->notify(mode, mode, change.event);
    const auto calls = host.instanceUpdates().calls();
    ASSERT_EQ(calls.size(), change.instanceUpdates);
    if (!calls.empty()) {
        EXPECT_EQ(calls[0].className, "NodeHandler");
        EXPECT_EQ(calls[0].instance, panelNode->instance());
    }
    EXPECT_EQ(panelNode->previewUpdates(), change.previewUpdates);
}

INSTANTIATE_TEST_SUITE_P(
    Events, ChangeEvents,
    ::testing::Values(EventCase{LWXP_EVENT_DRAG, 0, 1}, EventCase{LWXP_EVENT_VALUE, 1, 0},
                      EventCase{LWXP_EVENT_HIT, 1, 0}, EventCase{LWXP_EVENT_OPENED, 0, 0},
                      EventCase{LWXP_EVENT_CLOSED, 0, 0}),
    [](const auto& param) { return "Event" + std::to_string(param.param.event); });

TEST_F(XPanelNode, AConnectedInputRefreshesThePanelAndHidesItsControlsValue) {
    const unsigned int amount = controlID("Amount");
    EXPECT_EQ(driver->shownText(amount), "100 %");
    const int refreshes = driver->panel().refreshes;
    feed(*panelNode, "Amount", LW_CONNECTION_SCALAR, {0.25});
    EXPECT_EQ(driver->panel().refreshes, refreshes + 1);
    EXPECT_EQ(driver->shownText(amount), "(none)");
    EXPECT_EQ(host.instanceUpdates().calls().size(), 1u);
}

TEST_F(XPanelNode, ValuesSetInThePanelReachEvaluation) {
    driver->set(controlID("Amount"), 0.5);
    driver->set(controlID("Mode"), 2);
    driver->set(controlID("Tint"), std::array<double, 3>{0.1, 0.2, 0.3});
    EXPECT_EQ(driver->shownText(controlID("Mode")), "Subtractive");
    ASSERT_EQ(panelNode->newTime(0, 0.0), nullptr);
    EXPECT_EQ(host::numbersOf(evaluate(*panelNode, "Result").value),
              (std::vector<double>{0.5, 2, 0}));
    EXPECT_EQ(host::numbersOf(evaluate(*panelNode, "Tint").value),
              (std::vector<double>{0.1, 0.2, 0.3}));
}

TEST_F(XPanelNode, ASecondInterfaceHandsBackTheFirstPanel) {
    LWInterface record{panelNode->instance(), nullptr, nullptr, nullptr};
    ASSERT_EQ(module->activate("NodeInterface", "PanelNode", LWINTERFACE_VERSION, &record),
              LW_ACTIVATE_OK);
    EXPECT_EQ(record.panel, subject->panel());
}

} // namespace
} // namespace quarn::test
