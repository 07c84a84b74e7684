// quarnhost as a pipeline drives it: renders stopped by signals at random points, several
// renders sharing one folder. Each drives the built program, frames small and few samples.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "host/io/data_file.h"
#include "host/io/whole_file.h"
#include "host/panels/png_file.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// A quarnhost process, its standard output kept in a file.
class Quarnhost {
public:
    Quarnhost(const std::vector<std::string>& arguments, const fs::path& output,
              const std::map<std::string, std::string>& environment = {})
        : m_output(output) {
        m_process = fork();
        if (m_process == 0) {
            for (const auto& [name, value] : environment) {
                setenv(name.c_str(), value.c_str(), 1);
            }
            std::vector<char*> argv;
            std::string program = QUARNHOST;
            argv.push_back(program.data());
            std::vector<std::string> copies = arguments;
            for (std::string& argument : copies) {
                argv.push_back(argument.data());
            }
            argv.push_back(nullptr);
            if (freopen(output.c_str(), "w", stdout) == nullptr ||
                freopen("/dev/null", "w", stderr) == nullptr) {
                _exit(120);
            }
            execv(program.c_str(), argv.data());
            _exit(121);
        }
    }
    ~Quarnhost() {
        if (m_process > 0 && !m_waited) {
            kill(m_process, SIGKILL);
            wait();
        }
    }
    void signal(int number) const { kill(m_process, number); }
    pid_t process() const { return m_process; }
    // The wait status; a process still running after a minute is killed and fails the test.
    int wait() {
        if (m_waited) {
            return m_status;
        }
        const auto deadline = Clock::now() + std::chrono::seconds(60);
        while (waitpid(m_process, &m_status, WNOHANG) == 0) {
            if (Clock::now() > deadline) {
                ADD_FAILURE() << "quarnhost did not end within a minute";
                kill(m_process, SIGKILL);
                waitpid(m_process, &m_status, 0);
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        m_waited = true;
        return m_status;
    }
    nlohmann::json summary() const {
        return nlohmann::json::parse(textOf(m_output), nullptr, false);
    }

private:
    static std::string textOf(const fs::path& path) {
        const auto bytes = quarn::host::io::readFile(path.string());
        return std::string(bytes.begin(), bytes.end());
    }
    fs::path m_output;
    pid_t m_process = -1;
    int m_status = 0;
    bool m_waited = false;
};

class Pipeline : public testing::Test {
protected:
    void SetUp() override {
        m_root = fs::path(testing::TempDir()) /
                 ("quarnhost-pipeline-" + std::to_string(getpid()) + "-" +
                  testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_root);
        fs::create_directories(m_root);
    }
    void TearDown() override { fs::remove_all(m_root); }

    // The demo's frames first to last, small and quick, into folder.
    std::vector<std::string> demo(const fs::path& folder, int last, int samples = 1) const {
        return {"demo",
                "-o",
                folder.string(),
                "--frames",
                "1-" + std::to_string(last),
                "--size",
                "40x24",
                "--samples",
                std::to_string(samples),
                "--threads",
                "2",
                "--json"};
    }
    // The frames of one uninterrupted render, decoded by name.
    std::map<std::string, quarn::host::Raster> reference(int last, int samples = 1) {
        const fs::path folder = m_root / ("reference-" + std::to_string(samples));
        Quarnhost run(demo(folder, last, samples), m_root / "reference.json");
        const int status = run.wait();
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        return frames(folder);
    }
    static std::map<std::string, quarn::host::Raster> frames(const fs::path& folder) {
        std::map<std::string, quarn::host::Raster> found;
        for (const auto& entry : fs::directory_iterator(folder)) {
            const std::string name = entry.path().filename().string();
            if (name.front() != '.') {
                found.emplace(name, quarn::host::readPng(entry.path().string()));
            }
        }
        return found;
    }
    static std::vector<std::string> hidden(const fs::path& folder) {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder)) {
            if (entry.path().filename().string().front() == '.') {
                names.push_back(entry.path().filename().string());
            }
        }
        std::sort(names.begin(), names.end());
        return names;
    }
    static std::size_t count(const fs::path& folder) {
        std::size_t files = 0;
        for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder)) {
            ++files;
        }
        return files;
    }

    fs::path m_root;
};

bool samePixels(const quarn::host::Raster& a, const quarn::host::Raster& b) {
    return a.width() == b.width() && a.height() == b.height() && a.pixels() == b.pixels();
}

// Killed at a random point of a long sequence, a render leaves whole frames only, each the
// frame an uninterrupted render makes; a stop by SIGINT, SIGTERM or SIGHUP says what it wrote
// and ends with the signal's status, and what SIGKILL left goes with the next render.
TEST_F(Pipeline, StoppedRendersLeaveOnlyWholeFrames) {
    constexpr int last = 400;
    const auto whole = reference(12);
    std::mt19937 random(static_cast<unsigned>(Clock::now().time_since_epoch().count()));
    for (const int number : {SIGINT, SIGTERM, SIGHUP, SIGKILL}) {
        SCOPED_TRACE("signal " + std::to_string(number));
        const fs::path folder = m_root / ("stopped-" + std::to_string(number));
        fs::create_directories(folder);
        std::vector<std::string> arguments = demo(folder, last);
        const fs::path settings = m_root / ("settings-" + std::to_string(number));
        arguments.insert(arguments.end(), {"--settings", settings.string()});
        Quarnhost run(arguments, m_root / "stopped.json");
        // Somewhere within the first frames: after 1 to 6 frames (beside the render's claim on
        // the folder), then a few milliseconds.
        const std::size_t after = std::uniform_int_distribution<std::size_t>(1, 6)(random);
        const auto deadline = Clock::now() + std::chrono::seconds(60);
        while (count(folder) < after + 1 && Clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        std::this_thread::sleep_for(
            std::chrono::microseconds(std::uniform_int_distribution<int>(0, 20000)(random)));
        run.signal(number);
        const int status = run.wait();
        if (number == SIGKILL) {
            EXPECT_TRUE(WIFSIGNALED(status));
        } else {
            ASSERT_TRUE(WIFEXITED(status));
            EXPECT_EQ(WEXITSTATUS(status), 128 + number);
            const nlohmann::json summary = run.summary();
            ASSERT_TRUE(summary.is_object());
            EXPECT_TRUE(summary["stopped"].get<bool>());
            EXPECT_EQ(summary["exit"], 128 + number);
            EXPECT_EQ(summary["frames"].size(), count(folder));
            EXPECT_EQ(hidden(folder), std::vector<std::string>());
            // The masters heard the render end, and a frame rendered only for those written;
            // Command Statistics kept its counts of the frames begun.
            std::vector<std::string> sounds;
            for (const auto& sound : summary["platform"]["sounds"]) {
                sounds.push_back(sound["sound"].get<std::string>());
            }
            ASSERT_FALSE(sounds.empty());
            EXPECT_EQ(sounds.back(), "LW_RenderSequenceEnd");
            EXPECT_EQ(static_cast<std::size_t>(
                          std::count(sounds.begin(), sounds.end(), "LW_RenderFrameEnd")),
                      summary["frames"].size());
            const std::size_t begun =
                summary["frames"].size() + (summary["abandonedFrame"].is_null() ? 0 : 1);
            EXPECT_EQ(summary["commands"].value("GoToFrame", std::size_t{0}), begun);
            if (begun > 0) {
                const auto counts =
                    quarn::host::io::readFile((settings / "CommandStats.txt").string());
                EXPECT_NE(std::string(counts.begin(), counts.end())
                              .find(std::to_string(begun) + "\tGoToFrame"),
                          std::string::npos);
            }
        }
        for (const auto& [name, raster] : frames(folder)) {
            const auto same = whole.find(name);
            if (same != whole.end()) {
                EXPECT_TRUE(samePixels(raster, same->second)) << name;
            }
        }
        // The next render into the folder clears what a killed one left, and never the file of
        // a writer still running (this test's process stands for one).
        const std::string machine = quarn::host::io::machineName();
        const fs::path dead = folder / (".demo-0399.png.quarnhost-" +
                                        std::to_string(run.process()) + "@" + machine + ".part");
        const fs::path running = folder / (".demo-0398.png.quarnhost-" + std::to_string(getpid()) +
                                           "@" + machine + ".part");
        const fs::path elsewhere =
            folder / (".demo-0397.png.quarnhost-" + std::to_string(run.process()) + "@" + machine +
                      "-elsewhere.part");
        for (const fs::path& file : {dead, running, elsewhere}) {
            std::ofstream(file) << "cut";
        }
        Quarnhost next(demo(folder, 1), m_root / "next.json");
        EXPECT_EQ(next.wait(), 0);
        EXPECT_EQ(hidden(folder), (std::vector<std::string>{elsewhere.filename().string(),
                                                            running.filename().string()}));
        fs::remove(running);
        fs::remove(elsewhere);
    }
}

// A second signal ends the render at once, still with no partial file.
TEST_F(Pipeline, SecondInterruptEndsAtOnce) {
    const fs::path folder = m_root / "twice";
    fs::create_directories(folder);
    Quarnhost run(demo(folder, 400, 4), m_root / "twice.json");
    const auto deadline = Clock::now() + std::chrono::seconds(60);
    while (count(folder) < 2 && Clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    run.signal(SIGINT);
    run.signal(SIGINT);
    const int status = run.wait();
    EXPECT_TRUE((WIFSIGNALED(status) && WTERMSIG(status) == SIGINT) ||
                (WIFEXITED(status) && WEXITSTATUS(status) == 130));
    EXPECT_EQ(hidden(folder), std::vector<std::string>());
    for (const auto& [name, raster] : frames(folder)) {
        EXPECT_GT(raster.width(), 0) << name;
    }
}

// Four renders with placeholders split one sequence: every frame once, each as one render
// alone makes it.
TEST_F(Pipeline, PlaceholdersShareOneSequence) {
    constexpr int last = 40;
    const auto whole = reference(last);
    const fs::path folder = m_root / "shared";
    std::vector<std::unique_ptr<Quarnhost>> runs;
    for (int index = 0; index < 4; ++index) {
        std::vector<std::string> arguments = demo(folder, last);
        arguments.push_back("--placeholders");
        runs.push_back(std::make_unique<Quarnhost>(
            arguments, m_root / ("share-" + std::to_string(index) + ".json")));
    }
    std::multiset<std::string> written;
    for (const auto& run : runs) {
        EXPECT_EQ(run->wait(), 0);
        const nlohmann::json summary = run->summary();
        ASSERT_TRUE(summary.is_object());
        for (const auto& frame : summary["frames"]) {
            written.insert(fs::path(frame["file"].get<std::string>()).filename().string());
        }
    }
    EXPECT_EQ(written.size(), static_cast<std::size_t>(last));
    EXPECT_EQ(std::set<std::string>(written.begin(), written.end()).size(), written.size());
    const auto made = frames(folder);
    ASSERT_EQ(made.size(), whole.size());
    for (const auto& [name, raster] : made) {
        EXPECT_TRUE(samePixels(raster, whole.at(name))) << name;
    }
    EXPECT_EQ(hidden(folder), std::vector<std::string>());
}

// Two plain renders into one folder: the later one stops rather than mixing, and every frame
// left is wholly one render's.
TEST_F(Pipeline, TwoRendersIntoOneFolderNeverMix) {
    constexpr int last = 30;
    const auto one = reference(last, 1);
    const auto two = reference(last, 2);
    const fs::path folder = m_root / "both";
    Quarnhost first(demo(folder, last, 1), m_root / "first.json");
    Quarnhost second(demo(folder, last, 2), m_root / "second.json");
    const int a = first.wait();
    const int b = second.wait();
    EXPECT_TRUE(WIFEXITED(a) && WIFEXITED(b));
    // Both ran at once: one of them found the other (both, when they began together).
    EXPECT_TRUE(WEXITSTATUS(a) == 1 || WEXITSTATUS(b) == 1);
    for (const auto& [name, raster] : frames(folder)) {
        EXPECT_TRUE(samePixels(raster, one.at(name)) || samePixels(raster, two.at(name))) << name;
    }
    for (Quarnhost* run : {&first, &second}) {
        const nlohmann::json summary = run->summary();
        ASSERT_TRUE(summary.is_object());
        if (summary.contains("ok")) {
            EXPECT_NE(summary["error"].get<std::string>().find("another render"),
                      std::string::npos);
        }
    }
    EXPECT_EQ(hidden(folder), std::vector<std::string>());
}

// The user's settings folder is made only when something is written there: a demo keeps its
// masters' settings in a folder of its own, an eval of a node writes nothing, a render of a
// scene running Command Statistics keeps its counts there.
TEST_F(Pipeline, UsersSettingsFolderOnlyWhenWritten) {
    const fs::path config = m_root / "config";
    const std::map<std::string, std::string> environment = {
        {"XDG_CONFIG_HOME", config.string()}, {"XDG_DATA_HOME", (m_root / "data").string()}};
    Quarnhost demoRun(demo(m_root / "demo", 1), m_root / "demo.json", environment);
    EXPECT_EQ(demoRun.wait(), 0);
    EXPECT_FALSE(fs::exists(config));
    const fs::path module =
        fs::path(QUARNHOST).parent_path() / ".." / "modules" / "QuarnTools-windows.so";
    Quarnhost eval({"eval", module.string(), "QuarnColourBooster", "--input", "Colour=1,1,1"},
                   m_root / "eval.txt", environment);
    EXPECT_EQ(eval.wait(), 0);
    EXPECT_FALSE(fs::exists(config));
    Quarnhost render({"render", QUARN_EXAMPLES_DIR "/demo.qscn", "-o",
                      (m_root / "boosters").string(), "--frames", "1-1", "--size", "16x9",
                      "--samples", "1"},
                     m_root / "render.txt", environment);
    EXPECT_EQ(render.wait(), 0);
    EXPECT_TRUE(fs::exists(config / "quarntools" / "CommandStats.txt"));
}

} // namespace
