// `quarnhost studio` as a process: the address it prints, its end on a signal, and what it
// refuses before it serves anything.
#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "tests/host/studio/studio_fixture.h"

extern char** environ;

namespace quarn::test {
namespace {

// quarnhost run with arguments, its standard output and error read through pipes.
class Quarnhost {
public:
    explicit Quarnhost(const std::vector<std::string>& arguments) {
        int out[2];
        int err[2];
        EXPECT_EQ(pipe(out), 0);
        EXPECT_EQ(pipe(err), 0);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        posix_spawn_file_actions_addclose(&actions, err[0]);
        std::vector<std::string> words = {QUARN_QUARNHOST};
        words.insert(words.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv;
        for (std::string& word : words) {
            argv.push_back(word.data());
        }
        argv.push_back(nullptr);
        EXPECT_EQ(posix_spawn(&m_pid, argv[0], &actions, nullptr, argv.data(), environ), 0);
        posix_spawn_file_actions_destroy(&actions);
        close(out[1]);
        close(err[1]);
        m_out = out[0];
        m_err = err[0];
    }
    ~Quarnhost() {
        if (m_pid > 0) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
        close(m_out);
        close(m_err);
    }

    // Reads standard output until a line matches pattern (its groups answered) or it ends.
    std::smatch waitForLine(const std::regex& pattern, std::chrono::seconds timeout) {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        std::smatch match;
        while (std::chrono::steady_clock::now() < deadline) {
            std::size_t end = 0;
            while ((end = m_pending.find('\n')) != std::string::npos) {
                m_line = m_pending.substr(0, end);
                m_pending.erase(0, end + 1);
                if (std::regex_search(m_line, match, pattern)) {
                    return match;
                }
            }
            if (readSome(m_out, m_pending, 200) == Read::Ended) {
                break;
            }
        }
        return match;
    }

    // Waits for the end; answers the exit status (128 + signal for one that killed it).
    int wait(std::chrono::seconds timeout) {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        int status = 0;
        while (std::chrono::steady_clock::now() < deadline) {
            readSome(m_out, m_pending, 50);
            readSome(m_err, m_errors, 50);
            if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
                m_pid = -1;
                while (readSome(m_out, m_pending, 50) == Read::Some ||
                       readSome(m_err, m_errors, 50) == Read::Some) {
                }
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
        }
        return -1;
    }

    void signal(int number) { kill(m_pid, number); }
    const std::string& errors() const { return m_errors; }
    const std::string& output() const { return m_pending; }

private:
    enum class Read { Some, Nothing, Ended };

    static Read readSome(int fd, std::string& into, int milliseconds) {
        pollfd ready{fd, POLLIN, 0};
        if (poll(&ready, 1, milliseconds) <= 0) {
            return Read::Nothing;
        }
        char buffer[4096];
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got <= 0) {
            return Read::Ended;
        }
        into.append(buffer, static_cast<std::size_t>(got));
        return Read::Some;
    }

    pid_t m_pid = -1;
    int m_out = -1;
    int m_err = -1;
    std::string m_pending;
    std::string m_line;
    std::string m_errors;
};

const std::regex addressLine(R"(^open http://127\.0\.0\.1:(\d+)/\?token=([0-9a-f]{32})$)");

TEST(StudioProcess, PrintsItsAddressAndEndsCleanlyOnASignal) {
    for (const int number : {SIGTERM, SIGINT}) {
        ScratchScene scratch;
        Quarnhost studio({"studio", scratch.scene(), "--threads", "1"});
        const std::smatch address = studio.waitForLine(addressLine, std::chrono::seconds(60));
        ASSERT_EQ(address.size(), 3u) << studio.output() << studio.errors();
        httplib::Client client("127.0.0.1", std::stoi(address[1]));
        client.set_default_headers({{"X-Studio-Token", address[2]}});
        const auto edit = client.Post("/api/surfaces/Floor/nodes", R"({"hostKind": "Noise"})",
                                      "application/json");
        ASSERT_TRUE(edit);
        EXPECT_EQ(edit->status, 200) << edit->body;
        // Let a pass be under way when the signal comes.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        studio.signal(number);
        EXPECT_EQ(studio.wait(std::chrono::seconds(30)), 0) << studio.errors();
        EXPECT_TRUE(std::filesystem::exists(scratch.folder() / ".blender.qscn.autosave"));
        EXPECT_FALSE(client.Get("/api/scene")) << "still serving after the signal";
    }
}

TEST(StudioProcess, RefusesWhatRenderRefusesBeforeServing) {
    ScratchScene scratch;
    const std::string broken = (scratch.folder() / "broken.qscn").string();
    std::ofstream(broken) << "QSCN 1\n{ Scene\n  Frames 0\n";
    // A port this test holds, as another program would.
    const int holder = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(bind(holder, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(listen(holder, 1), 0);
    socklen_t length = sizeof address;
    getsockname(holder, reinterpret_cast<sockaddr*>(&address), &length);
    const std::string busy = std::to_string(ntohs(address.sin_port));

    struct Case {
        const char* what;
        std::vector<std::string> arguments;
        int status;
        const char* said;
    };
    const std::vector<Case> cases = {
        {"a missing scene",
         {"studio", (scratch.folder() / "none.qscn").string()},
         1,
         "cannot read scene"},
        {"a broken scene", {"studio", broken}, 1, "cannot read scene"},
        {"a busy port", {"studio", scratch.scene(), "--port", busy}, 1, "the port is in use"},
        {"an unknown option", {"studio", scratch.scene(), "--colour"}, 2, "--colour"},
        {"a module that is not one",
         {"studio", scratch.scene(), "--module", broken},
         1,
         broken.c_str()},
        {"a flavour and a module",
         {"studio", scratch.scene(), "--flavour", "mac", "--module", broken},
         2,
         "excludes"},
    };
    for (const Case& given : cases) {
        Quarnhost studio(given.arguments);
        EXPECT_EQ(studio.wait(std::chrono::seconds(60)), given.status) << given.what;
        EXPECT_NE(studio.errors().find(given.said), std::string::npos)
            << given.what << ": " << studio.errors();
        EXPECT_EQ(studio.output().find("open http"), std::string::npos) << given.what;
    }
    close(holder);
}

} // namespace
} // namespace quarn::test
