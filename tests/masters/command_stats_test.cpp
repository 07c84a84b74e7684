// Command Statistics through the built module files of both flavours: counting, the panel's
// list, Clear and Save..., and the counts file kept in the host's settings directory.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#if !defined(_WIN32)
#include <csignal>
#include <sys/resource.h>
#endif

#include "host/panels/lwpanel_driver.h"
#include "host/run/host.h"
#include "tests/support/allocations.h"
#include "tests/support/paths.h"

namespace quarn::test {
namespace {

namespace fs = std::filesystem;

const char* const statsServer = "CommandStatistics";

// The counts file is written in text mode: its line ends are the platform's.
#if defined(_WIN32)
const std::string lineEnd = "\r\n";
#else
const std::string lineEnd = "\n";
#endif

// The lines of a counts file as the platform writes them.
std::string fileOf(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) {
        text += line + lineEnd;
    }
    return text;
}

std::string bytesOf(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::string bytes;
    char chunk[4096];
    while (in.read(chunk, sizeof chunk) || in.gcount() > 0) {
        bytes.append(chunk, static_cast<std::size_t>(in.gcount()));
    }
    return bytes;
}

void writeBytes(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// Everything in the folder but the counts file: what a write may have left behind.
std::vector<std::string> othersIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.path().filename() != "CommandStats.txt") {
            names.push_back(entry.path().filename().string());
        }
    }
    return names;
}

class CommandStatistics : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override { module = &host.load(GetParam()); }

    fs::path settings() const { return *host.directories().path("Settings"); }
    fs::path countsFile() const { return settings() / "CommandStats.txt"; }

    host::MasterInstance& master() { return host.masters().start(*module, statsServer); }

    void commands(const std::vector<std::string>& lines) {
        master();
        for (const std::string& line : lines) {
            const auto deliveries = host.masters().command(line);
            ASSERT_EQ(deliveries.size(), 1u);
            EXPECT_EQ(deliveries[0].result, 0.0);
        }
    }

    // Opens the options, has user play at the panel, answers the list's rows on opening.
    std::vector<std::string> openPanel(const std::function<void(host::LWPanelDriver&)>& user = {}) {
        std::vector<std::string> rows;
        host.lwpanels().setUser([&](host::LWPanelDriver& driver) {
            rows = driver.rows("Command Statistics");
            if (user) {
                user(driver);
            }
        });
        const host::OptionsResult result = host.masters().options(master());
        EXPECT_TRUE(result.optionsCalled);
        EXPECT_TRUE(result.error.empty());
        host.lwpanels().setUser(nullptr);
        return rows;
    }

    void endRun() { host.masters().endRun(); }

    host::Host host;
    host::LoadedModule* module = nullptr;
};

TEST_P(CommandStatistics, IsListedWithItsTwoTagsInItsPlace) {
    const auto& servers = module->servers();
    std::vector<std::string> order;
    for (const host::ServerInfo& record : servers) {
        if (order.empty() || order.back() != record.name) {
            order.push_back(record.name);
        }
    }
    const host::ServerInfo* handler = module->find("MasterHandler", statsServer);
    const host::ServerInfo* options = module->find("MasterInterface", statsServer);
    ASSERT_NE(handler, nullptr);
    ASSERT_NE(options, nullptr);
    const std::vector<std::pair<std::uint32_t, std::string>> tags = {
        {LW_TAG_USERNAME, "Quarn Command Statistics"}, {LW_TAG_COMMANDGROUP, "Quarn Tools"}};
    EXPECT_EQ(handler->tags, tags);
    EXPECT_EQ(options->tags, tags);
    EXPECT_EQ(handler + 1, options);
    // The whole table of the flavour, in the order each platform's hosts list it.
    const std::vector<std::string> mac = {
        "MaterialBlender",      "SimpleColourCorrector", "Growl",
        "CommandStatistics",    "QuarnChannelBlender",   "QuarnSingleLambertNode",
        "QuarnMaterialBooster", "QuarnColourBooster",    "QuarnScalarBooster",
        "QuarnCache",           "QuarnExSpotInfo",       "QuarnTimeInfo"};
    const std::vector<std::string> windows = {
        "QuarnCache",         "QuarnChannelBlender",   "QuarnColourBooster",
        "CommandStatistics",  "QuarnExSpotInfo",       "QuarnSingleLambertNode",
        "MaterialBlender",    "QuarnMaterialBooster",  "PlaySound",
        "QuarnScalarBooster", "SimpleColourCorrector", "QuarnTimeInfo"};
    EXPECT_EQ(order, GetParam().find("mac") != std::string::npos ? mac : windows);
    EXPECT_EQ(master().flags(), 1u);
    EXPECT_EQ(master().type(), 1);
}

TEST_P(CommandStatistics, CountsCommandNamesNeverTheirArguments) {
    commands({"Move 1 0 0", "Move", "Rotate", " LeadingSpace"});
    // Other events are passed over, commands without text too.
    char text[] = "Scale";
    EXPECT_EQ(host.masters().event(2, text).size(), 1u);
    EXPECT_EQ(host.masters().event(LWEVENT_COMMAND, nullptr).size(), 1u);
    EXPECT_EQ(openPanel(),
              (std::vector<std::string>{"    2 - Move\n", "    1 - Rotate\n", "    1 - \n"}));
    endRun();
    // The empty name is written as a count and a tab, and passed over when read back.
    EXPECT_EQ(bytesOf(countsFile()), fileOf({"2\tMove", "1\tRotate", "1\t"}));
    master();
    EXPECT_EQ(openPanel(), (std::vector<std::string>{"    2 - Move\n", "    1 - Rotate\n"}));
}

// Commands come by the thousand in a session: one already counted costs no allocation, also
// when its name is too long for a string's own small buffer.
TEST_P(CommandStatistics, CountsANameAlreadyCountedWithoutAllocating) {
    if (!AllocationCount::supported()) {
        GTEST_SKIP() << "allocations are counted through the address sanitizer";
    }
    std::string line = "ToggleBoundingBoxThreshold 1";
    const host::MasterInstance& counter = master();
    counter.deliver(LWEVENT_COMMAND, line.data(), nullptr);
    AllocationCount count;
    ASSERT_TRUE(count.start());
    counter.deliver(LWEVENT_COMMAND, line.data(), nullptr);
    EXPECT_EQ(count.stop(), 0);
    EXPECT_EQ(openPanel(), std::vector<std::string>{"    2 - ToggleBoundingBoxThreshold\n"});
}

TEST_P(CommandStatistics, ListsByCountThenNameDescendingInFiveWideColumns) {
    writeBytes(countsFile(), "123456\tBig\n3\tZ\n3\tA\n5\tM\n7\tN\n");
    EXPECT_EQ(openPanel(), (std::vector<std::string>{"123456 - Big\n", "    7 - N\n", "    5 - M\n",
                                                     "    3 - Z\n", "    3 - A\n"}));
    endRun();
    EXPECT_EQ(bytesOf(countsFile()), fileOf({"123456\tBig", "7\tN", "5\tM", "3\tZ", "3\tA"}));
}

TEST_P(CommandStatistics, ReadsWhatItCanOfTheCountsFileAndPassesOverTheRest) {
    // A zero count, inner and outer spaces, a later line for a name, a line without a count,
    // a count too large for an int, a line without a name, and lines after all of them.
    fs::copy_file(dataFile("masters/CommandStats.txt"), countsFile());
    EXPECT_EQ(openPanel(), (std::vector<std::string>{"   12 - LoadScene\n", "    5 - Move\n",
                                                     "    3 - Select Items\n"}));
    EXPECT_TRUE(host.messages().messages().empty());
    endRun();
    EXPECT_EQ(bytesOf(countsFile()), fileOf({"12\tLoadScene", "5\tMove", "3\tSelect Items"}));
}

TEST_P(CommandStatistics, ReadsFilesOfEitherLineEndAndANameWithoutLineEnd) {
    writeBytes(countsFile(), "4\tMove\r\n2\tRotate\r\n\r\n1\tLast");
    EXPECT_EQ(openPanel(),
              (std::vector<std::string>{"    4 - Move\n", "    2 - Rotate\n", "    1 - Last\n"}));
}

TEST_P(CommandStatistics, ClearEmptiesTheListAndTheFileWrittenAtTheEnd) {
    commands({"Move", "Move", "Rotate"});
    std::vector<std::string> afterClear = {"not asked"};
    std::vector<int> draws;
    openPanel([&](host::LWPanelDriver& user) {
        user.click("Clear");
        afterClear = user.rows("Command Statistics");
        draws = user.panel().draws;
    });
    EXPECT_TRUE(afterClear.empty());
    EXPECT_EQ(draws, (std::vector<int>{DR_REFRESH}));
    EXPECT_TRUE(openPanel().empty());
    endRun();
    ASSERT_TRUE(fs::exists(countsFile()));
    EXPECT_EQ(bytesOf(countsFile()), "");
}

TEST_P(CommandStatistics, SaveExportsTheCountsToTheChosenFile) {
    commands({"Move", "Rotate", "Move"});
    const fs::path exported = settings() / "export.txt";
    writeBytes(exported, "older content, longer than the counts\n");
    int bufferSize = 0;
    openPanel([&](host::LWPanelDriver& user) {
        user.chooseFile("Save...", exported.string());
        bufferSize = user.control("Save...").textBufferSize;
        // A requester left with a path that cannot be written: nothing, and nothing said.
        user.chooseFile("Save...", (settings() / "missing" / "x.txt").string());
    });
    EXPECT_EQ(bufferSize, 2048);
    EXPECT_EQ(bytesOf(exported), fileOf({"2\tMove", "1\tRotate"}));
    EXPECT_FALSE(fs::exists(settings() / "missing"));
    EXPECT_TRUE(host.messages().messages().empty());
    EXPECT_TRUE(host.lwpanels().faults().empty());
}

TEST_P(CommandStatistics, ThePanelHasItsControlsWhereTheyBelong) {
    host::ClassicPanelRecord seen;
    std::string beyond = "not asked";
    std::string before = "not asked";
    commands({"Move"});
    openPanel([&](host::LWPanelDriver& user) {
        seen = user.panel();
        // Rows the list never announced answer an empty text.
        const host::ClassicControlRecord& list = user.control("Command Statistics");
        beyond = list.name(list.userData, 1);
        before = list.name(list.userData, -1);
    });
    EXPECT_EQ(seen.title, "Quarn Tools: Command Statistics");
    EXPECT_EQ(seen.lastOpenFlags, 5);
    ASSERT_EQ(seen.controls.size(), 3u);
    const host::ClassicControlRecord& list = *seen.controls[0];
    const host::ClassicControlRecord& clear = *seen.controls[1];
    const host::ClassicControlRecord& save = *seen.controls[2];
    EXPECT_EQ(list.kind, host::ClassicControlKind::ListBox);
    EXPECT_EQ(list.width, 200);
    EXPECT_EQ(list.visibleRows, 40);
    EXPECT_EQ(list.firstRow, 0);
    EXPECT_EQ(clear.kind, host::ClassicControlKind::Button);
    EXPECT_EQ(clear.label, "Clear");
    EXPECT_EQ(save.kind, host::ClassicControlKind::SaveButton);
    EXPECT_EQ(save.label, "Save...");
    EXPECT_EQ(save.width, 80);
    EXPECT_EQ(save.y, clear.y);
    EXPECT_EQ(save.x + save.width, list.x + list.width);
    EXPECT_EQ(beyond, "");
    EXPECT_EQ(before, "");
}

TEST_P(CommandStatistics, TheFileWrittenAtTheEndHoldsThisInstancesCountsOnly) {
    writeBytes(countsFile(), "9\tOld\n");
    commands({"New"});
    endRun();
    EXPECT_EQ(bytesOf(countsFile()), fileOf({"9\tOld", "1\tNew"}));
    // Cleared, then counted anew: the old names are gone from the file.
    commands({"Move"});
    openPanel([](host::LWPanelDriver& user) { user.click("Clear"); });
    host.masters().command("Rotate");
    endRun();
    EXPECT_EQ(bytesOf(countsFile()), fileOf({"1\tRotate"}));
    EXPECT_TRUE(othersIn(settings()).empty());
}

TEST_P(CommandStatistics, ACountAtTheLargestIntStaysThere) {
    writeBytes(countsFile(), "2147483647\tMax\n2147483646\tNear\n");
    commands({"Max", "Near", "Near"});
    EXPECT_EQ(openPanel(), (std::vector<std::string>{"2147483647 - Near\n", "2147483647 - Max\n"}));
    endRun();
    EXPECT_EQ(bytesOf(countsFile()), fileOf({"2147483647\tNear", "2147483647\tMax"}));
}

TEST_P(CommandStatistics, LineBreaksInACommandEndItsName) {
    commands({"Broken\nName rest", "Carriage\rReturn x", "\nLeading", "Plain"});
    endRun();
    // One line per command, and each reads back as it was counted.
    EXPECT_EQ(bytesOf(countsFile()), fileOf({"1\tPlain", "1\tCarriage", "1\tBroken", "1\t"}));
    EXPECT_EQ(openPanel(), (std::vector<std::string>{"    1 - Plain\n", "    1 - Carriage\n",
                                                     "    1 - Broken\n"}));
}

TEST_P(CommandStatistics, ACopyTakesTheCountsButNotThePanel) {
    LWInstanceFuncs inst{};
    LWItemFuncs item{};
    LWMasterHandler record{&inst, &item, 0, nullptr, nullptr};
    ASSERT_EQ(module->activate(LWMASTER_HANDLER_CLASS, statsServer, LWMASTER_VERSION, &record), 0);
    LWError error = nullptr;
    LWInstance first = inst.create(inst.priv, nullptr, &error);
    LWInstance second = inst.create(inst.priv, nullptr, &error);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    char command[] = "Copied 1";
    const LWMasterAccess access{LWEVENT_COMMAND, command, nullptr};
    record.event(first, &access);

    LWInterface options{first, nullptr, nullptr, nullptr};
    ASSERT_EQ(
        module->activate(LWMASTER_INTERFACE_CLASS, statsServer, LWINTERFACE_VERSION, &options), 0);
    ASSERT_NE(options.options, nullptr);
    EXPECT_EQ(options.options(first), nullptr);
    ASSERT_EQ(host.lwpanels().panels().size(), 1u);
    const LWPanelID panel = host.lwpanels().panels()[0];

    EXPECT_EQ(inst.copy(second, first), nullptr);
    inst.destroy(second);
    // The copy goes without taking the first one's panel along.
    EXPECT_NE(host.lwpanels().find(panel), nullptr);
    EXPECT_EQ(bytesOf(countsFile()), fileOf({"1\tCopied"}));
    inst.destroy(first);
    EXPECT_EQ(host.lwpanels().find(panel), nullptr);
    EXPECT_TRUE(host.lwpanels().faults().empty());
}

TEST_P(CommandStatistics, WithoutASettingsDirectoryTheFileIsKeptUnderItsBareName) {
    host::Directories directories = host::Directories::temporary();
    const fs::path work = *directories.path("Content");
    directories.set("Settings", "");
    host.setDirectories(std::move(directories));
    const fs::path before = fs::current_path();
    fs::current_path(work);
    commands({"Here"});
    endRun();
    fs::current_path(before);
    EXPECT_EQ(bytesOf(work / "CommandStats.txt"), fileOf({"1\tHere"}));
}

#if !defined(_WIN32)
// A write that fails halfway (here: the file-size limit, as a full disk would) leaves the old
// file whole and nothing else behind.
TEST_P(CommandStatistics, AWriteThatFailsHalfwayLeavesTheOldFileWhole) {
    const std::string old = "3\tKept\n1\tAlso\n";
    writeBytes(countsFile(), old);
    master();
    for (int i = 0; i < 400; ++i) {
        host.masters().command("Command" + std::to_string(i));
    }
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = saved;
    limited.rlim_cur = 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
    endRun();
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);
    EXPECT_EQ(bytesOf(countsFile()), old);
    EXPECT_TRUE(othersIn(settings()).empty());
}
#endif

// Scratch files that processes left behind when they ended between writing and renaming go with
// the next write; those of running processes, and files of the user's, stay.
TEST_P(CommandStatistics, AWriteClearsTheScratchFilesOfEndedProcesses) {
    // No system hands out a process number this large.
    writeBytes(settings() / "CommandStats.txt.quarn-new-4294967296", "left by a crash");
    writeBytes(settings() / "CommandStats.txt.new-5", "the user's");
    writeBytes(settings() / "export.txt.quarn-new-4294967296", "another file's");
    std::vector<std::string> kept = {"CommandStats.txt.new-5", "export.txt.quarn-new-4294967296"};
#if !defined(_WIN32)
    // The first process runs as long as the system does.
    writeBytes(settings() / "CommandStats.txt.quarn-new-1", "being written");
    kept.push_back("CommandStats.txt.quarn-new-1");
#endif
    commands({"Move"});
    endRun();
    EXPECT_EQ(bytesOf(countsFile()), fileOf({"1\tMove"}));
    std::vector<std::string> others = othersIn(settings());
    std::sort(others.begin(), others.end());
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(others, kept);
}

#if !defined(_WIN32)
// The counts file and an export reached through symbolic links: the links stay, their targets
// take the content; a file that exists keeps its permissions.
TEST_P(CommandStatistics, LinksStayLinksAndFilesKeepTheirPermissions) {
    const fs::path elsewhere = settings() / "elsewhere";
    fs::create_directory(elsewhere);
    writeBytes(elsewhere / "counts.txt", "2\tOld\n");
    fs::permissions(elsewhere / "counts.txt",
                    fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    fs::create_symlink(fs::path("elsewhere") / "counts.txt", countsFile());
    // A link to a file not made yet, through a second link.
    const fs::path exported = settings() / "export.txt";
    fs::create_symlink(elsewhere / "export-target.txt", settings() / "export-link.txt");
    fs::create_symlink(settings() / "export-link.txt", exported);

    commands({"Move"});
    openPanel([&](host::LWPanelDriver& user) { user.chooseFile("Save...", exported.string()); });
    endRun();
    EXPECT_TRUE(fs::is_symlink(countsFile()));
    EXPECT_EQ(fs::read_symlink(countsFile()), fs::path("elsewhere") / "counts.txt");
    EXPECT_EQ(bytesOf(elsewhere / "counts.txt"), fileOf({"2\tOld", "1\tMove"}));
    EXPECT_EQ(fs::status(elsewhere / "counts.txt").permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_TRUE(fs::is_symlink(exported));
    EXPECT_TRUE(fs::is_symlink(settings() / "export-link.txt"));
    EXPECT_EQ(bytesOf(elsewhere / "export-target.txt"), fileOf({"2\tOld", "1\tMove"}));
    // Nothing else beside the targets: no scratch file stayed.
    std::vector<std::string> there = othersIn(elsewhere);
    std::sort(there.begin(), there.end());
    EXPECT_EQ(there, (std::vector<std::string>{"counts.txt", "export-target.txt"}));
}

// A link that leads to itself cannot be written through: nothing is written, and it stays.
TEST_P(CommandStatistics, ALinkThatLoopsIsLeftAsItIs) {
    fs::create_symlink("CommandStats.txt", countsFile());
    commands({"Move"});
    endRun();
    EXPECT_TRUE(fs::is_symlink(countsFile()));
    EXPECT_TRUE(othersIn(settings()).empty());
}
#endif

INSTANTIATE_TEST_SUITE_P(Flavours, CommandStatistics, ::testing::ValuesIn(flavourModules()),
                         [](const auto& flavour) {
                             return fs::path(flavour.param).stem().string() == "QuarnTools-mac"
                                        ? std::string("Mac")
                                        : std::string("Windows");
                         });

} // namespace
} // namespace quarn::test
