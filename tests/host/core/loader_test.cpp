// The loader refuses every file that is not a module it can run, with a message that names the
// file and the fault, and never crashes.
#include <gtest/gtest.h>

#include <ostream>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "host/core/library_check.h"
#include "host/run/host.h"
#include "tests/support/paths.h"

namespace quarn::test {
namespace {

struct Refusal {
    const char* name;
    std::string path;
    const char* fault;
};

void PrintTo(const Refusal& value, std::ostream* out) {
    *out << value.name;
}

std::string truncatedModule() {
    const std::string source = flavourModules().front();
    std::string target = moduleFile("truncated-copy");
    // Only the head of the module: the rest is what the truncation takes away.
    std::ifstream in(source, std::ios::binary);
    std::vector<char> head(600);
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    std::ofstream out(target, std::ios::binary | std::ios::trunc);
    out.write(head.data(), in.gcount());
    return target;
}

#if defined(_WIN32)
// The system loader judges damaged images itself.
constexpr const char* truncatedFault = "not a loadable library";
#else
constexpr const char* truncatedFault = "truncated";
#endif

class LoaderRefuses : public ::testing::TestWithParam<Refusal> {};

TEST_P(LoaderRefuses, WithTheFileAndTheFault) {
    host::Host host;
    const Refusal& refusal = GetParam();
    try {
        host.load(refusal.path);
        FAIL() << "loaded " << refusal.path;
    } catch (const host::LoadError& error) {
        const std::string message = error.what();
        EXPECT_NE(message.find(refusal.path), std::string::npos) << message;
        EXPECT_NE(message.find(refusal.fault), std::string::npos) << message;
    }
    EXPECT_TRUE(host.messages().messages().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Files, LoaderRefuses,
    ::testing::Values(
        Refusal{"Missing", moduleFile("no-such-module"), "no such file"},
        Refusal{"Directory", buildDirectory(), "not a regular file"},
        Refusal{"TextFile", dataFile("not_a_module.txt"), "not a"},
        Refusal{"Truncated", truncatedModule(), truncatedFault},
        Refusal{"NoDescriptor", moduleFile("bad_no_descriptor"), "exports no module descriptor"},
        Refusal{"WrongSync", moduleFile("bad_sync"), "synchronisation word is 0x4121995"},
        Refusal{"WrongVersion", moduleFile("bad_version"), "interface version is 2"},
        Refusal{"WrongMachine", moduleFile("bad_machine"), "machine code 0x999"}),
    [](const auto& param) { return std::string(param.param.name); });

#if !defined(_WIN32)
// A library of the other width is refused before the system loader sees it, saying both widths.
TEST(Loader, RefusesALibraryOfTheOtherWidth) {
    std::ifstream in(flavourModules().front(), std::ios::binary | std::ios::ate);
    std::vector<unsigned char> bytes(static_cast<std::size_t>(in.tellg()));
    in.seekg(0);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    ASSERT_GT(bytes.size(), 64u);
    EXPECT_EQ(host::libraryFault(bytes.data(), bytes.size()), "");
    const bool wide = sizeof(void*) > 4;
    bytes[4] = wide ? 1 : 2; // the ELF class: 1 for 32-bit, 2 for 64-bit
    EXPECT_EQ(host::libraryFault(bytes.data(), bytes.size()),
              wide ? "a 32-bit library; this host loads 64-bit ones"
                   : "a 64-bit library; this host loads 32-bit ones");
}
#endif

TEST(Loader, LoadsEveryFlavourAndUnloadsCleanly) {
    host::Host host;
    for (const std::string& path : flavourModules()) {
        SCOPED_TRACE(path);
        host::LoadedModule& module = host.load(path);
        EXPECT_EQ(module.path(), path);
        EXPECT_FALSE(module.servers().empty());
    }
}

TEST(Loader, AModuleWhoseStartUpAnswersNullOffersNoServers) {
    host::Host host;
    const host::LoadedModule& module = host.load(moduleFile("bad_refusing_startup"));
    EXPECT_EQ(module.serverTable(), nullptr);
    EXPECT_TRUE(module.servers().empty());
    EXPECT_EQ(module.find("NodeHandler", "NeverOffered"), nullptr);
}

TEST(Loader, AskingForAServerTheModuleLacksIsAnError) {
    host::Host host;
    host::LoadedModule& module = host.load(testModule());
    EXPECT_EQ(module.find("TestHandler", "Nothing"), nullptr);
    EXPECT_THROW(module.activate("TestHandler", "Nothing", 1, nullptr), std::out_of_range);
    EXPECT_THROW(module.activate("NodeHandler", "Probed", 1, nullptr), std::out_of_range);
}

TEST(Loader, OnlyOneHostIsActiveAtATime) {
    host::Host host;
    EXPECT_EQ(host::Host::active(), &host);
    EXPECT_THROW(host::Host second, std::logic_error);
    EXPECT_EQ(host::Host::active(), &host);
}

} // namespace
} // namespace quarn::test
