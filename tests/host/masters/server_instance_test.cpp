// The one instance harness of the host's sessions and its validator: a server of a handler
// class the host knows no layout of is activated with a record that starts with the instance
// and item tables, has room after them, and lives as long as the instance; and when the
// instance goes, its panel goes first, its destroy notification before the instance's end.
#include <gtest/gtest.h>

#include <string>

#include "host/masters/server_instance.h"
#include "host/run/host.h"
#include "host/sessions/panel_subject.h"
#include "tests/support/paths.h"
#include "tests/support/test_handler.h"
#include "tests/support/test_harness.h"

namespace quarn::test {
namespace {

class Harness : public ::testing::Test {
protected:
    void SetUp() override {
        module = &host.load(testModule());
        watching =
            reinterpret_cast<QuarnTestHarnessWatch*>(module->symbol(QUARN_TEST_HARNESS_WATCH));
        ASSERT_NE(watching, nullptr);
        watching(&watch);
    }
    void TearDown() override {
        if (watching != nullptr) {
            watching(nullptr);
        }
    }

    // What every way of making the probe must have shown once it is gone.
    void expectRecordAndOrder() {
        EXPECT_EQ(watch.activations, 1);
        EXPECT_EQ(watch.itemTable, 1);
        EXPECT_EQ(watch.nullSlots, HARNESS_RECORD_SLOTS - 2);
        EXPECT_EQ(watch.recordKept, 1);
        EXPECT_STREQ(watch.order, "pd");
        EXPECT_TRUE(host.xpanels().panels().empty());
    }

    host::Host host;
    host::LoadedModule* module = nullptr;
    QuarnTestHarnessWatch* watching = nullptr;
    HarnessWatch watch{};
};

TEST_F(Harness, AnInstanceWithItsPanelGoesPanelFirst) {
    {
        host::ServerInstance instance({host.nodes(), host.masters(), host.xpanels()}, *module,
                                      TEST_HANDLER_CLASS, "HarnessProbe");
        EXPECT_NE(instance.handle(), nullptr);
        EXPECT_EQ(instance.node(), nullptr);
        EXPECT_EQ(instance.master(), nullptr);
        LWInterface record{instance.handle(), nullptr, nullptr, nullptr};
        ASSERT_EQ(
            module->activate(TEST_INTERFACE_CLASS, "HarnessProbe", LWINTERFACE_VERSION, &record),
            LW_ACTIVATE_OK);
        ASSERT_NE(record.panel, nullptr);
        instance.keepPanel(record.panel);
        EXPECT_STREQ(watch.order, "");
    }
    expectRecordAndOrder();
}

TEST_F(Harness, APanelSubjectMakesItAlike) {
    {
        const host::PanelSubject subject(host, *module, "HarnessProbe");
        EXPECT_NE(subject.panel(), nullptr);
    }
    expectRecordAndOrder();
}

TEST_F(Harness, ARefusalSaysWhy) {
    watching(nullptr);
    try {
        host::ServerInstance instance({host.nodes(), host.masters(), host.xpanels()}, *module,
                                      TEST_HANDLER_CLASS, "NoSuchServer");
        FAIL() << "made an instance of a server the module lacks";
    } catch (const host::InstanceRefused& refused) {
        EXPECT_NE(std::string(refused.what()).find("has no TestHandler server 'NoSuchServer'"),
                  std::string::npos)
            << refused.what();
    }
}

} // namespace
} // namespace quarn::test
