// Children on Windows: CreateProcess with one inherited pipe for both outputs, in a job object
// so that a time-out ends whatever the child started as well.
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <thread>

#include "host/validate/child/child_output.h"
#include "host/validate/child/child_process.h"

namespace quarn::host::validate {

namespace {

class Handle {
public:
    Handle() = default;
    explicit Handle(HANDLE handle) : m_handle(handle) {}
    ~Handle() { reset(); }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;

    HANDLE get() const { return m_handle; }
    HANDLE* out() {
        reset();
        return &m_handle;
    }
    void reset() {
        if (m_handle != nullptr && m_handle != INVALID_HANDLE_VALUE) {
            CloseHandle(m_handle);
        }
        m_handle = nullptr;
    }

private:
    HANDLE m_handle = nullptr;
};

// The job objects of the children running now.
RunningChildren<HANDLE> runningJobs;
void (*cleanUpWhenStopped)() = nullptr;

// Runs on a thread of the system's own; answering FALSE lets the default handler end the
// process.
BOOL WINAPI onStop(DWORD event) {
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT && event != CTRL_CLOSE_EVENT) {
        return FALSE;
    }
    runningJobs.endAll([](HANDLE job) { TerminateJobObject(job, 130); });
    if (cleanUpWhenStopped != nullptr) {
        cleanUpWhenStopped();
    }
    return FALSE;
}

// One argument as the C runtime of the child splits its command line again.
std::string quoted(const std::string& argument) {
    if (!argument.empty() && argument.find_first_of(" \t\"") == std::string::npos) {
        return argument;
    }
    std::string text = "\"";
    std::size_t backslashes = 0;
    for (const char c : argument) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        if (c == '"') {
            text.append(backslashes * 2 + 1, '\\');
        } else {
            text.append(backslashes, '\\');
        }
        backslashes = 0;
        text += c;
    }
    text.append(backslashes * 2, '\\');
    return text + "\"";
}

} // namespace

void endChildrenWhenStopped(void (*cleanUp)()) {
    cleanUpWhenStopped = cleanUp;
    SetConsoleCtrlHandler(onStop, TRUE);
}

// A crash ends a Windows process with its exception's code as the exit code.
std::string exitText(long code) {
    const auto word = static_cast<unsigned long>(code);
    if (word >= 0xC0000000UL) {
        char text[64];
        std::snprintf(text, sizeof text, "exception 0x%08lX", word);
        return text;
    }
    return "exit code " + std::to_string(code);
}

std::string signalText(long code) {
    return "signal " + std::to_string(code);
}

std::vector<std::string> currentEnvironment() {
    std::vector<std::string> entries;
    char* block = GetEnvironmentStringsA();
    if (block == nullptr) {
        return entries;
    }
    for (const char* entry = block; *entry != '\0'; entry += std::strlen(entry) + 1) {
        // Entries of the drives' own folders start with '='; they are kept as they are.
        entries.emplace_back(entry);
    }
    FreeEnvironmentStringsA(block);
    return entries;
}

std::string currentProgram() {
    char path[MAX_PATH * 4];
    const DWORD length = GetModuleFileNameA(nullptr, path, sizeof path);
    if (length == 0 || length >= sizeof path) {
        throw std::runtime_error("cannot find the running program");
    }
    return std::string(path, length);
}

ChildOutcome runChildOnce(const std::string& program, const std::vector<std::string>& arguments,
                          double timeoutSeconds, const EnvironmentChanges& environment) {
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    ChildOutcome outcome;

    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    Handle readEnd;
    Handle writeEnd;
    if (!CreatePipe(readEnd.out(), writeEnd.out(), &inherit, 0)) {
        outcome.output = "cannot make a pipe";
        return outcome;
    }
    SetHandleInformation(readEnd.get(), HANDLE_FLAG_INHERIT, 0);

    std::string commandLine = quoted(program);
    for (const std::string& argument : arguments) {
        commandLine += ' ';
        commandLine += quoted(argument);
    }

    Handle job(CreateJobObjectA(nullptr, nullptr));
    if (job.get() != nullptr) {
        JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
        limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
        SetInformationJobObject(job.get(), JobObjectExtendedLimitInformation, &limits,
                                sizeof limits);
    }

    // The block CreateProcess takes: entries closed by a null each, and one null after them.
    std::string environmentBlock;
    if (!environment.empty()) {
        for (const std::string& entry : environmentWith(environment)) {
            environmentBlock += entry;
            environmentBlock += '\0';
        }
        environmentBlock += '\0';
    }

    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = writeEnd.get();
    startup.hStdError = writeEnd.get();
    PROCESS_INFORMATION process{};
    if (!CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, TRUE, CREATE_SUSPENDED,
                        environment.empty() ? nullptr : environmentBlock.data(), nullptr, &startup,
                        &process)) {
        outcome.output =
            "cannot start '" + program + "' (error " + std::to_string(GetLastError()) + ")";
        return outcome;
    }
    Handle processHandle(process.hProcess);
    Handle threadHandle(process.hThread);
    if (job.get() != nullptr) {
        AssignProcessToJobObject(job.get(), processHandle.get());
        runningJobs.started(job.get());
    }
    ResumeThread(threadHandle.get());
    writeEnd.reset();

    // The pipe is read on a thread of its own so that a child filling it never blocks.
    BoundedOutput gathered;
    std::thread reader([&gathered, &readEnd] {
        char buffer[65536];
        DWORD got = 0;
        while (ReadFile(readEnd.get(), buffer, sizeof buffer, &got, nullptr) && got > 0) {
            gathered.append(buffer, got);
        }
    });

    const DWORD waited =
        WaitForSingleObject(processHandle.get(), static_cast<DWORD>(timeoutSeconds * 1000.0));
    const bool timedOut = waited != WAIT_OBJECT_0;
    if (timedOut) {
        if (job.get() != nullptr) {
            TerminateJobObject(job.get(), 124);
        }
        TerminateProcess(processHandle.get(), 124);
        WaitForSingleObject(processHandle.get(), INFINITE);
    }
    DWORD exitCode = 0;
    GetExitCodeProcess(processHandle.get(), &exitCode);
    // Ending the job ends what the child left running, which closes the pipe for the reader.
    if (job.get() != nullptr) {
        TerminateJobObject(job.get(), 0);
        runningJobs.ended(job.get());
    }
    job.reset();
    reader.join();

    outcome.output = gathered.take();
    outcome.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    outcome.end = timedOut ? ChildOutcome::End::TimedOut : ChildOutcome::End::Exited;
    outcome.code = static_cast<long>(exitCode);
    return outcome;
}

} // namespace quarn::host::validate
