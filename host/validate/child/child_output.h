// What the two platforms' children share: what a child printed, kept within bounds, and the
// platform's words for how a child ended.
#pragma once

#include <cstddef>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "host/validate/child/child_process.h"

namespace quarn::host::validate {

class BoundedOutput {
public:
    void append(const char* data, std::size_t size);
    std::string take();

private:
    static constexpr std::size_t headLimit = 2u << 20;
    static constexpr std::size_t tailLimit = 1u << 20;
    std::string m_head;
    std::string m_tail;
    bool m_cut = false;
};

// The children running now, by the platform's handle on each (a process group, a job object):
// what a validator being stopped ends.
template <class Handle>
class RunningChildren {
public:
    void started(Handle handle) {
        const std::lock_guard lock(m_mutex);
        m_handles.insert(handle);
    }
    void ended(Handle handle) {
        const std::lock_guard lock(m_mutex);
        m_handles.erase(handle);
    }
    template <class End>
    void endAll(End end) {
        const std::lock_guard lock(m_mutex);
        for (const Handle handle : m_handles) {
            end(handle);
        }
    }

private:
    std::mutex m_mutex;
    std::set<Handle> m_handles;
};

// One attempt at runChild, by the platform (child_process_posix.cpp, _win32.cpp).
ChildOutcome runChildOnce(const std::string& program, const std::vector<std::string>& arguments,
                          double timeoutSeconds, const EnvironmentChanges& environment);

// This process's own environment, NAME=value (child_process_posix.cpp, _win32.cpp).
std::vector<std::string> currentEnvironment();

// This process's environment as NAME=value entries, with the changes laid over it.
std::vector<std::string> environmentWith(const EnvironmentChanges& changes);

// How this platform words an exit code and a signal (child_process_posix.cpp, _win32.cpp).
std::string exitText(long code);
std::string signalText(long code);

} // namespace quarn::host::validate
