// The descriptor, the server table and the host's identification words, seen from the host.
#include <gtest/gtest.h>

#include <ostream>

#include <clocale>
#include <cstdio>
#include <cstdlib>

#include "tests/support/test_host.h"

namespace quarn::test {
namespace {

using host::Host;
using host::HostIdentity;
using host::Program;

bool allNull(const ServerRecord& record) {
    return record.className == nullptr && record.name == nullptr && record.activate == nullptr &&
           record.tagInfo == nullptr;
}

TEST(ModuleDescriptor, EveryFlavourStartsWithAClosedTable) {
    Host host;
    for (const std::string& path : flavourModules()) {
        SCOPED_TRACE(path);
        host::LoadedModule& module = host.load(path);
        auto* table = static_cast<ServerRecord*>(module.serverTable());
        ASSERT_NE(table, nullptr);
        EXPECT_EQ(module.descriptor().serverDefs, table);
        EXPECT_TRUE(allNull(table[module.servers().size()]));
        EXPECT_EQ(module.descriptor().sysSync, LW_MODULE_SYNC);
        EXPECT_EQ(module.descriptor().sysVersion, LW_MODULE_VERSION);
    }
}

TEST(ModuleDescriptor, EachFlavourCarriesItsMachineCode) {
    Host host;
    for (const std::string& path : flavourModules()) {
        const bool mac = path.find("QuarnTools-mac") != std::string::npos;
        EXPECT_EQ(host.load(path).descriptor().sysMachine,
                  mac ? LW_MACHINE_MACOSX_I386 : LW_MACHINE_WIN64)
            << path;
    }
}

using ServerTable = TestModuleHost;

TEST_F(ServerTable, ListsRegistrationsInOrderThenTheClosingRecord) {
    // One unit of the test module registers these three in this order; other units add more,
    // before or after it as the platform orders static initialisers.
    const auto& servers = module->servers();
    std::size_t first = 0;
    while (first < servers.size() && servers[first].name != "Probed") {
        ++first;
    }
    ASSERT_LE(first + 3, servers.size());
    EXPECT_EQ(servers[first + 1].name, "VersionTested");
    EXPECT_EQ(servers[first + 2].name, "Throwing");
    const host::ServerInfo& probed = servers[first];
    EXPECT_EQ(probed.hostClass, TEST_HANDLER_CLASS);
    EXPECT_EQ(probed.userName, "Probed Server");
    EXPECT_EQ(probed.commandGroup, "Quarn Tests");
    EXPECT_EQ(probed.nodeGroup, "Quarn/Tests");
    EXPECT_EQ(probed.description, "A server the tests steer");
    auto* table = static_cast<ServerRecord*>(module->serverTable());
    EXPECT_TRUE(allNull(table[module->servers().size()]));
    EXPECT_EQ(module->descriptor().serverDefs, table);
}

TEST_F(ServerTable, StartupRunsItsHooksAndKeepsTheirFailuresFromTheHost) {
    using Calls = int (*)();
    auto calls = reinterpret_cast<Calls>(module->symbol("quarn_test_startup_calls"));
    ASSERT_NE(calls, nullptr);
    EXPECT_EQ(calls(), 1);
    EXPECT_NE(module->serverTable(), nullptr);
    EXPECT_TRUE(host.messages().messages().empty());
}

TEST_F(ServerTable, ShutdownOfNullFreesNothingAndStillRunsTheHooks) {
    using Calls = int (*)();
    // The module's own probe of its shut-down list.
    auto calls = reinterpret_cast<Calls>(module->symbol("quarn_test_shutdown_calls"));
    ASSERT_NE(calls, nullptr);
    const int before = calls();
    module->descriptor().shutdown(nullptr);
    EXPECT_EQ(calls(), before + 1);
    EXPECT_NE(module->descriptor().serverDefs, nullptr);
}

TEST_F(ServerTable, SeveralActivationsCreateTheMessageAccessorOnce) {
    for (int round = 0; round < 2; ++round) {
        activate("Probed");
        activate("VersionTested");
    }
    EXPECT_EQ(host.globals().counts(LW_MESSAGE_GLOBAL).acquired, 1);
    EXPECT_EQ(host.globals().counts(LW_SYSTEM_ID_GLOBAL).transient, 4);
    EXPECT_EQ(host.globals().counts(LW_PRODUCT_INFO_GLOBAL).transient, 4);
    host.unloadAll();
    EXPECT_EQ(host.globals().counts(LW_MESSAGE_GLOBAL).released, 1);
    EXPECT_TRUE(host.globals().imbalances().empty());
}

TEST_F(ServerTable, ActivationRefusesOtherInterfaceVersions) {
    TestTables tables;
    EXPECT_EQ(module->activate(TEST_HANDLER_CLASS, "Probed", 2, &tables.record),
              LW_ACTIVATE_BADVERSION);
    EXPECT_EQ(tables.inst.create, nullptr);
}

TEST_F(ServerTable, ActivationFailureIsReportedAndAnsweredWithTheFailureCode) {
    EXPECT_EQ(module->activate(TEST_HANDLER_CLASS, "Probed", 1, nullptr), LW_ACTIVATE_FAILED);
    const auto errors = host.messages().errors();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].first, "An exception occured in TestHandler::Activate():");
    EXPECT_EQ(errors[0].second, "no activation record");
}

struct VersionCase {
    std::uint32_t productWord;
    bool accepted;
};

void PrintTo(const VersionCase& value, std::ostream* out) {
    *out << std::hex << value.productWord;
}

class HostVersionTest : public TestModuleHost, public ::testing::WithParamInterface<VersionCase> {};

TEST_P(HostVersionTest, NodesThatNeedNinePointTwoTestTheProductWord) {
    const VersionCase& version = GetParam();
    HostIdentity identity;
    identity.major = (version.productWord >> 20) & 0xF;
    identity.minor = (version.productWord >> 16) & 0xF;
    host.setIdentity(identity);
    ASSERT_EQ(identity.productWord(), version.productWord);

    TestTables tables = activate("VersionTested");
    TestProbe probe{};
    LWError error = nullptr;
    LWInstance instance = tables.inst.create(nullptr, &probe, &error);
    if (version.accepted) {
        ASSERT_NE(instance, nullptr);
        tables.inst.destroy(instance);
    } else {
        EXPECT_EQ(instance, nullptr);
        ASSERT_NE(error, nullptr);
        EXPECT_STREQ(error, "This plugin needs a newer version of LightWave 3D (9.2 as a minimum)");
    }
    EXPECT_EQ(probe.destroyed, 1);
}

INSTANTIATE_TEST_SUITE_P(
    ProductWords, HostVersionTest,
    ::testing::Values(VersionCase{0x00910000, false}, VersionCase{0x00920000, true},
                      VersionCase{0x00950000, true}, VersionCase{0x00A00000, true},
                      VersionCase{0x00890000, false}, VersionCase{0x00000000, false}),
    [](const auto& param) {
        char name[16];
        std::snprintf(name, sizeof name, "Word%08X", param.param.productWord);
        return std::string(name);
    });

#if !defined(_WIN32)
TEST(ModuleStartup, OnlyTheWindowsFlavourTakesTheUsersLocale) {
    // The user's default locale comes from the environment; C.UTF-8 is on every Debian system.
    ASSERT_EQ(setenv("LC_ALL", "C.UTF-8", 1), 0);
    const auto modules = flavourModules();
    for (const std::string& path : modules) {
        std::setlocale(LC_ALL, "C");
        {
            Host host;
            host.load(path);
        }
        const std::string locale = std::setlocale(LC_ALL, nullptr);
        const bool windows = path.find("windows") != std::string::npos;
        EXPECT_EQ(locale, windows ? "C.UTF-8" : "C") << path;
    }
    std::setlocale(LC_ALL, "C");
    unsetenv("LC_ALL");
}
#endif

TEST(HostIdentityWords, ProgramIsTheTopFourBitsOfTheSystemWord) {
    HostIdentity identity;
    EXPECT_EQ(identity.systemWord(), 0x00000000u);
    identity.program = Program::Modeller;
    EXPECT_EQ(identity.systemWord(), 0x10000000u);
    identity.program = Program::RenderNode;
    EXPECT_EQ(identity.systemWord(), 0x20000000u);
    EXPECT_EQ(HostIdentity::parseVersion("10.0").productWord(), 0x00A00000u);
    EXPECT_EQ(HostIdentity::parseVersion("9.2").productWord(), 0x00920000u);
    EXPECT_THROW(HostIdentity::parseVersion("nine"), std::invalid_argument);
    EXPECT_THROW(HostIdentity::parseVersion("16.0"), std::invalid_argument);
}

} // namespace
} // namespace quarn::test
