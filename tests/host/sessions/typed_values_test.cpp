// What a person types becomes what the host hands the node: panel values as the panel shows
// them, a spot's keys, and eval's steps taken in the order a user takes them.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <variant>
#include <vector>

#include "host/panels/xpanel_driver.h"
#include "host/run/host.h"
#include "host/sessions/eval_session.h"
#include "host/sessions/eval_steps.h"
#include "host/sessions/panel_values.h"
#include "host/sessions/spot_text.h"
#include "tests/support/node_host.h"
#include "tests/support/panel_node_host.h"

namespace quarn::test {
namespace {

class TypedPanelValues : public PanelNodeHost {
protected:
    host::ControlValue parse(const std::string& label, const std::string& text) const {
        return host::parsePanelValue(*driver, driver->controlByLabel(label), text);
    }
};

constexpr double degree = std::numbers::pi / 180.0;

struct Typed {
    const char* label;
    const char* text;
    host::ControlValue value;
};

TEST_F(TypedPanelValues, BecomeTheControlsValueInItsUnit) {
    const std::vector<Typed> cases = {
        {"Amount", "50", 0.5}, // a percent control takes a bare number in percent
        {"Amount", " 25 % ", 0.25},
        {"Amount", "0.5rad", 0.5},
        {"Angle", "90", 90 * degree}, // an angle control takes degrees
        {"Angle", "1.5RAD", 1.5},
        {"Angle", "50%", 0.5},
        {"Mode", "Subtractive", 2}, // a choice by its shown name, any case, or its number
        {"Mode", "additive", 1},
        {"Mode", "0", 0},
        {"Invert", "on", 1},
        {"Invert", "OFF", 0},
        {"Invert", "1", 1},
        {"Tint", "0.25, 0.5,1", std::array<double, 3>{0.25, 0.5, 1.0}},
    };
    for (const Typed& typed : cases) {
        SCOPED_TRACE(std::string(typed.label) + "=" + typed.text);
        const host::ControlValue value = parse(typed.label, typed.text);
        ASSERT_EQ(value.index(), typed.value.index());
        if (const double* number = std::get_if<double>(&value)) {
            EXPECT_NEAR(*number, std::get<double>(typed.value), 1e-12);
        } else {
            EXPECT_EQ(value, typed.value);
        }
    }
}

TEST_F(TypedPanelValues, AreRefusedNamingWhatTheControlTakes) {
    const std::vector<Typed> cases = {
        {"Amount", "half", "a finite number in percent"},
        {"Amount", "nan", "a finite number in percent"},
        {"Amount", "inf%", "a finite number in percent"},
        {"Angle", "", "is not a number"},
        {"Mode", "Multiply", "one of its entries: Normal, Additive, Subtractive"},
        {"Mode", "3", "one of its entries"},
        {"Mode", "-1", "one of its entries"},
        {"Invert", "yes", "on or off (or 1 or 0)"},
        {"Tint", "1,2", "three comma-separated numbers"},
        {"Tint", "1,2,x", "a finite number"},
    };
    for (const Typed& typed : cases) {
        SCOPED_TRACE(std::string(typed.label) + "=" + typed.text);
        try {
            parse(typed.label, typed.text);
            ADD_FAILURE() << "taken";
        } catch (const host::RequestError& error) {
            const std::string said = error.what();
            EXPECT_NE(said.find("panel control '" + std::string(typed.label) + "'"),
                      std::string::npos)
                << said;
            EXPECT_NE(said.find(std::get<std::string>(typed.value)), std::string::npos) << said;
        }
    }
}

TEST_F(TypedPanelValues, AssignmentsFindTheControlByLabelAndSetIt) {
    host::setPanelValue(*driver, "Mode=Subtractive");
    EXPECT_EQ(driver->shown(driver->controlByLabel("Mode").id), host::ControlValue(2));

    EXPECT_THROW(host::setPanelValue(*driver, "Mode"), host::RequestError);
    try {
        host::setPanelValue(*driver, "Mood=Normal");
        ADD_FAILURE() << "an unknown label was taken";
    } catch (const host::RequestError& error) {
        EXPECT_NE(std::string(error.what()).find("controls are Amount, Mode, Invert, Tint, Angle"),
                  std::string::npos)
            << error.what();
    }
}

TEST_F(TypedPanelValues, AControlThatWaitsOnItsInputSaysSo) {
    // Amount shows its value only while its input is unconnected.
    feed(*panelNode, "Amount", LW_CONNECTION_SCALAR, {0.5});
    EXPECT_THROW(host::setPanelValue(*driver, "Amount=50"), host::ControlWaiting);
    try {
        host::setPanelValueOfNode(host, *panelNode, *driver, "Amount=50");
        ADD_FAILURE() << "taken";
    } catch (const host::RequestError& error) {
        EXPECT_STREQ(error.what(),
                     "panel control 'Amount' takes no value now, whichever input is connected");
    }
}

// A node that keeps what it had when a value does not suit it (more than 10 steps here): the
// set is refused aloud, naming what the node keeps, never dropped in silence.
int keptSteps = 4;
void* stepsGet(void*, unsigned int) {
    return &keptSteps;
}
int stepsSet(void*, unsigned int, void* value) {
    const int steps = *static_cast<int*>(value);
    if (steps <= 10) {
        keptSteps = steps;
    }
    return 0;
}

TEST(PanelValueSet, ARefusedValueIsReported) {
    host::Host host;
    LWXPanelFuncs* table = host::xpanelTable();
    LWXPanelControl controls[] = {{0x9000, "Steps", "integer"}, {0, nullptr, nullptr}};
    LWXPanelDataDesc data[] = {{0x9000, "Steps", "integer"}, {0, nullptr, nullptr}};
    LWXPanelID panel = table->create(LWXP_PANEL_VIEW, controls);
    table->describe(panel, data, stepsGet, stepsSet);
    table->viewInst(panel, &keptSteps);
    host::XPanelDriver driver(host.xpanels(), panel);
    host::setPanelValue(driver, "Steps=7");
    EXPECT_EQ(keptSteps, 7);
    try {
        host::setPanelValue(driver, "Steps=20");
        FAIL() << "the refused value was taken";
    } catch (const host::RequestError& error) {
        EXPECT_STREQ(error.what(), "panel control 'Steps' did not take '20': the node keeps 7");
    }
    table->destroy(panel);
}

TEST(SpotText, ReadsEveryKeyAndRefusesWhatDoesNotRead) {
    host::Host host;
    const host::Scene& scene = host.scene();
    const host::Spot spot =
        host::parseSpot("thread=3,depth=2,polygon=4,position=1,2,3,normal=0,0,-2", scene);
    EXPECT_EQ(spot.thread, 3);
    EXPECT_EQ(spot.bounces, 2);
    EXPECT_EQ(spot.polygonIndex, 4);
    EXPECT_EQ(spot.position, (std::array<double, 3>{1, 2, 3}));
    EXPECT_EQ(spot.objectPosition, (std::array<double, 3>{1, 2, 3}));
    EXPECT_EQ(spot.normal, (std::array<double, 3>{0, 0, -1}));
    // The object-space position given apart, before or after the world position.
    for (const char* text :
         {"object-position=0,0,1,position=1,2,3", "position=1,2,3,object-position=0,0,1"}) {
        const host::Spot apart = host::parseSpot(text, scene);
        EXPECT_EQ(apart.position, (std::array<double, 3>{1, 2, 3})) << text;
        EXPECT_EQ(apart.objectPosition, (std::array<double, 3>{0, 0, 1})) << text;
    }

    const std::vector<std::pair<const char*, const char*>> refused = {
        {"thread=-1", "a render thread number from 0"},
        {"position=1,2", "three comma-separated finite numbers"},
        {"position=1,2,nan", "three comma-separated finite numbers"},
        {"normal=0,0,0", "a direction (not the zero vector)"},
        {"object=Nowhere", "an object of the scene"},
        {"ray-source=Nowhere", "an item of the scene or none"},
        {"colour=1", "--spot has no key 'colour'"},
        {"thread", "is not KEY=VALUE"},
    };
    for (const auto& [text, said] : refused) {
        SCOPED_TRACE(text);
        try {
            host::parseSpot(text, scene);
            ADD_FAILURE() << "taken";
        } catch (const host::RequestError& error) {
            EXPECT_NE(std::string(error.what()).find(said), std::string::npos) << error.what();
        }
    }
}

class EvalSteps : public NodeHost {};

// The Result output is (amount, mode, invert), amount from the input when one is connected.
std::vector<double> result(const std::vector<host::EvalResult>& results) {
    EXPECT_EQ(results.size(), 1u);
    return results.empty() || !results[0].numbers ? std::vector<double>{} : *results[0].numbers;
}

TEST_F(EvalSteps, SetPanelValuesBeforeConnectingInputs) {
    host::EvalSession session(host, *module, "PanelNode");
    host::EvalRequest request;
    request.sets = {"Mode=Additive", "Invert=on", "Amount=50"};
    request.outputs = {"Result"};
    EXPECT_EQ(result(host::runEvalSteps(session, request)), (std::vector<double>{0.5, 1, 1}));

    // Amount was set while its input was free; the constant connected after it is what counts.
    host::EvalSession fed(host, *module, "PanelNode");
    request.inputs = {"Amount=0.25"};
    EXPECT_EQ(result(host::runEvalSteps(fed, request)), (std::vector<double>{0.25, 1, 1}));
}

TEST_F(EvalSteps, RefuseARequestThatCannotBe) {
    const auto refused = [&](const std::function<void(host::EvalRequest&)>& change,
                             const std::string& said) {
        host::EvalSession session(host, *module, "PanelNode");
        host::EvalRequest request;
        change(request);
        try {
            host::runEvalSteps(session, request);
            ADD_FAILURE() << "taken: " << said;
        } catch (const host::RequestError& error) {
            EXPECT_NE(std::string(error.what()).find(said), std::string::npos) << error.what();
        }
    };
    refused([](auto& r) { r.repeat = 0; }, "--repeat is a number of rounds from 1");
    refused([](auto& r) { r.time = std::nan(""); }, "--time must be a finite number");
    refused(
        [](auto& r) {
            r.raySource = "camera";
            r.spot = "ray-source=none";
        },
        "the ray source is named twice");
    refused([](auto& r) { r.inputs = {"Amount"}; }, "--input 'Amount' is not NAME=VALUE");
    refused([](auto& r) { r.inputs = {"Weight=1"}; }, "unknown input 'Weight'");
    refused([](auto& r) { r.sets = {"Mode=9"}; }, "one of its entries");
    refused([](auto& r) { r.outputs = {"Colour"}; }, "Colour");
}

} // namespace
} // namespace quarn::test
