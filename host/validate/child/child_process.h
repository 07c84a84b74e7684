// Runs a program as a child process with a watchdog: its standard output and error gathered
// into one text, its end told apart as an exit, a signal (or Windows exception) or a time-out
// after which the child, and everything it started, is killed.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace quarn::host::validate {

struct ChildOutcome {
    enum class End { Exited, Signalled, TimedOut, NotStarted };
    End end = End::NotStarted;
    // The exit code, the signal number, or the Windows exception code.
    long code = 0;
    std::string output;
    double seconds = 0.0;

    // How the child ended, as a person reads it ("exit code 3", "signal 11 (SIGSEGV)", ...).
    std::string describe() const;
};

// Variables set in a child's environment on top of this process's own.
using EnvironmentChanges = std::vector<std::pair<std::string, std::string>>;

// Runs program with arguments (not including the program's name); waits at most
// timeoutSeconds. Output beyond a few megabytes is cut in the middle. Safe to call from
// several threads at once.
ChildOutcome runChild(const std::string& program, const std::vector<std::string>& arguments,
                      double timeoutSeconds, const EnvironmentChanges& environment = {});

// Called once by the parent before its first child: when this process is stopped (SIGINT,
// SIGTERM or SIGHUP; on Windows Ctrl-C, Ctrl-Break or the console closed), every running child
// and whatever it started is killed, then cleanUp runs, then the process ends as the signal
// would have ended it. The children start with those signals as their own defaults.
void endChildrenWhenStopped(void (*cleanUp)());

// The file of the running program, for starting it again.
std::string currentProgram();

} // namespace quarn::host::validate
