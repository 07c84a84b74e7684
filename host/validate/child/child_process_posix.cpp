// Children on POSIX systems: fork and exec in a process group of their own, so that a
// time-out kills whatever the child started as well.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <cstring>
#include <stdexcept>
#include <thread>

#include "host/validate/child/child_output.h"
#include "host/validate/child/child_process.h"

namespace quarn::host::validate {

namespace {

class Pipe {
public:
    Pipe() {
        if (::pipe2(m_ends, O_CLOEXEC) != 0) {
            throw std::runtime_error(std::string("cannot make a pipe: ") + std::strerror(errno));
        }
    }
    ~Pipe() {
        closeRead();
        closeWrite();
    }
    Pipe(const Pipe&) = delete;
    Pipe& operator=(const Pipe&) = delete;

    int read() const { return m_ends[0]; }
    int write() const { return m_ends[1]; }
    void closeRead() { closeEnd(0); }
    void closeWrite() { closeEnd(1); }

private:
    void closeEnd(int end) {
        if (m_ends[end] >= 0) {
            ::close(m_ends[end]);
            m_ends[end] = -1;
        }
    }
    int m_ends[2] = {-1, -1};
};

const char* signalName(long number) {
    switch (number) {
    case SIGSEGV:
        return "SIGSEGV";
    case SIGABRT:
        return "SIGABRT";
    case SIGBUS:
        return "SIGBUS";
    case SIGFPE:
        return "SIGFPE";
    case SIGILL:
        return "SIGILL";
    case SIGKILL:
        return "SIGKILL";
    case SIGTERM:
        return "SIGTERM";
    case SIGTRAP:
        return "SIGTRAP";
    default:
        return nullptr;
    }
}

// The process groups of the children running now.
RunningChildren<pid_t> running;

sigset_t stoppingSignals() {
    sigset_t signals;
    sigemptyset(&signals);
    for (const int number : {SIGINT, SIGTERM, SIGHUP}) {
        sigaddset(&signals, number);
    }
    return signals;
}

} // namespace

void endChildrenWhenStopped(void (*cleanUp)()) {
    // The signals are taken by one thread of ours, in ordinary code, where folders can be
    // removed: every other thread, started after this, inherits them blocked.
    const sigset_t signals = stoppingSignals();
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    std::thread([signals, cleanUp] {
        int number = 0;
        while (sigwait(&signals, &number) != 0) {
        }
        running.endAll([](pid_t group) {
            ::kill(-group, SIGKILL);
            ::kill(group, SIGKILL);
        });
        if (cleanUp != nullptr) {
            cleanUp();
        }
        ::signal(number, SIG_DFL);
        pthread_sigmask(SIG_UNBLOCK, &signals, nullptr);
        ::raise(number);
        ::_exit(128 + number);
    }).detach();
}

std::string exitText(long code) {
    return "exit code " + std::to_string(code);
}

std::string signalText(long code) {
    const char* name = signalName(code);
    return "signal " + std::to_string(code) +
           (name != nullptr ? std::string(" (") + name + ")" : "");
}

std::vector<std::string> currentEnvironment() {
    std::vector<std::string> entries;
    for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
        entries.emplace_back(*entry);
    }
    return entries;
}

std::string currentProgram() {
    char path[PATH_MAX];
    const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0) {
        throw std::runtime_error("cannot find the running program");
    }
    return std::string(path, static_cast<std::size_t>(length));
}

ChildOutcome runChildOnce(const std::string& program, const std::vector<std::string>& arguments,
                          double timeoutSeconds, const EnvironmentChanges& environment) {
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    ChildOutcome outcome;

    // Everything exec needs is made before the fork: the child only calls what is safe there.
    std::vector<std::string> words{program};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);
    std::vector<std::string> entries = environmentWith(environment);
    std::vector<char*> envp;
    for (std::string& entry : entries) {
        envp.push_back(entry.data());
    }
    envp.push_back(nullptr);

    Pipe output;
    const pid_t pid = ::fork();
    if (pid < 0) {
        outcome.output = std::string("cannot start a child: ") + std::strerror(errno);
        return outcome;
    }
    if (pid == 0) {
        ::setpgid(0, 0);
        // The parent's blocked signals (endChildrenWhenStopped) are not the child's.
        sigset_t none;
        sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        ::dup2(output.write(), STDOUT_FILENO);
        ::dup2(output.write(), STDERR_FILENO);
        const int devNull = ::open("/dev/null", O_RDONLY);
        if (devNull >= 0) {
            ::dup2(devNull, STDIN_FILENO);
        }
        ::execve(argv[0], argv.data(), envp.data());
        static const char failed[] = "cannot run the program\n";
        [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, failed, sizeof failed - 1);
        ::_exit(127);
    }
    ::setpgid(pid, pid);
    running.started(pid);
    output.closeWrite();

    BoundedOutput gathered;
    const auto deadline = start + std::chrono::duration<double>(timeoutSeconds);
    bool timedOut = false;
    char buffer[65536];
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) {
            timedOut = true;
            break;
        }
        pollfd watched{output.read(), POLLIN, 0};
        const int ready =
            ::poll(&watched, 1, static_cast<int>(std::min<long long>(left.count(), INT_MAX)));
        if (ready < 0 && errno == EINTR) {
            continue;
        }
        if (ready <= 0) {
            continue;
        }
        const ssize_t got = ::read(output.read(), buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            break; // every writer closed: the child ended (or closed its output)
        }
        gathered.append(buffer, static_cast<std::size_t>(got));
    }
    if (timedOut) {
        ::kill(-pid, SIGKILL);
        ::kill(pid, SIGKILL);
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // Whatever the child's own children still hold open goes with them.
    ::kill(-pid, SIGKILL);
    running.ended(pid);

    outcome.output = gathered.take();
    outcome.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    if (timedOut) {
        outcome.end = ChildOutcome::End::TimedOut;
    } else if (WIFSIGNALED(status)) {
        outcome.end = ChildOutcome::End::Signalled;
        outcome.code = WTERMSIG(status);
    } else {
        outcome.end = ChildOutcome::End::Exited;
        outcome.code = WEXITSTATUS(status);
    }
    return outcome;
}

} // namespace quarn::host::validate
