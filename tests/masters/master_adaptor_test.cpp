// The master activation and its event and flags callbacks, on masters of the test module
// activated as the host activates them.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "hostapi/lwmaster.h"
#include "tests/support/test_host.h"
#include "tests/support/test_masters.h"

namespace quarn::test {
namespace {

// A record the activation must leave alone where it is told to.
struct MasterTables {
    LWInstanceFuncs inst{};
    LWItemFuncs item{};
    LWMasterHandler record{&inst, &item, -1, nullptr, nullptr};
};

class MasterAdaptor : public TestModuleHost {
protected:
    int activate(MasterTables& tables, int version = LWMASTER_VERSION,
                 const char* server = "ProbedMaster") {
        return module->activate(LWMASTER_HANDLER_CLASS, server, version, &tables.record);
    }

    LWInstance create(MasterTables& tables, MasterProbe& probe) {
        LWError error = nullptr;
        LWInstance instance = tables.inst.create(tables.inst.priv, &probe, &error);
        EXPECT_NE(instance, nullptr) << (error != nullptr ? error : "");
        return instance;
    }

    double event(MasterTables& tables, LWInstance instance, int code, void* data = nullptr) {
        const LWMasterAccess access{code, data, nullptr};
        return tables.record.event(instance, &access);
    }
};

TEST_F(MasterAdaptor, OnlyVersionFourIsServedAndARefusalTouchesNothing) {
    for (int version : {3, 5}) {
        MasterTables tables;
        EXPECT_EQ(activate(tables, version), LW_ACTIVATE_BADVERSION) << version;
        EXPECT_EQ(tables.record.type, -1);
        EXPECT_EQ(tables.record.event, nullptr);
        EXPECT_EQ(tables.inst.create, nullptr);
        EXPECT_EQ(tables.item.useItems, nullptr);
    }
    MasterTables tables;
    ASSERT_EQ(activate(tables), LW_ACTIVATE_OK);
    EXPECT_EQ(tables.record.type, LWMASTER_TYPE_SCENE);
    EXPECT_NE(tables.record.event, nullptr);
    EXPECT_NE(tables.record.flags, nullptr);
    EXPECT_NE(tables.inst.create, nullptr);
    EXPECT_NE(tables.inst.descln, nullptr);
    EXPECT_NE(tables.item.useItems, nullptr);
    EXPECT_NE(tables.item.changeID, nullptr);
    EXPECT_EQ(tables.inst.priv, nullptr);
}

TEST_F(MasterAdaptor, ARecordWithoutTablesStillGetsTypeEventAndFlags) {
    MasterTables tables;
    tables.record.inst = nullptr;
    tables.record.item = nullptr;
    EXPECT_EQ(activate(tables), LW_ACTIVATE_OK);
    EXPECT_EQ(tables.record.type, LWMASTER_TYPE_SCENE);
    EXPECT_NE(tables.record.event, nullptr);
    EXPECT_NE(tables.record.flags, nullptr);
    // Without a record at all the activation fails and says why.
    EXPECT_EQ(module->activate(LWMASTER_HANDLER_CLASS, "ProbedMaster", LWMASTER_VERSION, nullptr),
              LW_ACTIVATE_FAILED);
    ASSERT_EQ(host.messages().errors().size(), 1u);
    EXPECT_EQ(host.messages().errors()[0].first,
              "An exception occured in MasterAdaptor::Activate():");
}

TEST_F(MasterAdaptor, TheModellersItemTableIsLeftUntouched) {
    for (host::Program program :
         {host::Program::Modeller, host::Program::Layout, host::Program::RenderNode}) {
        host.setProgram(program);
        MasterTables tables;
        ASSERT_EQ(activate(tables), LW_ACTIVATE_OK);
        EXPECT_EQ(tables.item.useItems == nullptr, program == host::Program::Modeller);
        EXPECT_NE(tables.inst.create, nullptr);
    }
}

TEST_F(MasterAdaptor, AMasterOverridingNothingAnswersZero) {
    MasterTables tables;
    ASSERT_EQ(activate(tables, LWMASTER_VERSION, "PlainMaster"), LW_ACTIVATE_OK);
    MasterProbe probe{};
    LWInstance instance = create(tables, probe);
    char command[] = "Anything";
    EXPECT_EQ(event(tables, instance, LWEVENT_COMMAND, command), 0.0);
    EXPECT_EQ(event(tables, instance, LWEVENT_RENDER_DONE), 0.0);
    EXPECT_EQ(tables.record.flags(instance), 0u);
    EXPECT_STREQ(tables.inst.descln(instance), "");
    tables.inst.destroy(instance);
    EXPECT_TRUE(host.messages().errors().empty());
}

TEST_F(MasterAdaptor, EventAndFlagsAreGuardedAndTheMasterLivesOn) {
    MasterTables tables;
    ASSERT_EQ(activate(tables), LW_ACTIVATE_OK);
    MasterProbe probe{};
    probe.flags = 3;
    probe.eventResult = 2.5;
    LWInstance instance = create(tables, probe);
    probe.throwIn = "event";
    char first[] = "First";
    EXPECT_EQ(event(tables, instance, LWEVENT_COMMAND, first), 0.0);
    probe.throwIn = "flags";
    EXPECT_EQ(tables.record.flags(instance), 0u);
    probe.throwIn = nullptr;
    char second[] = "Second now";
    EXPECT_EQ(event(tables, instance, LWEVENT_COMMAND, second), 2.5);
    EXPECT_EQ(tables.record.flags(instance), 3u);
    tables.inst.destroy(instance);

    const auto errors = host.messages().errors();
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0].first, "An exception occured in MasterAdaptor::Event():");
    EXPECT_EQ(errors[0].second, "event failed");
    EXPECT_EQ(errors[1].first, "An exception occured in MasterAdaptor::Flags():");
    EXPECT_EQ(errors[1].second, "flags failed");
    ASSERT_EQ(probe.eventCount, 1);
    EXPECT_STREQ(probe.lastText, "Second now");
    EXPECT_EQ(probe.destroyed, 1);
}

} // namespace
} // namespace quarn::test
