#include "host/validate/child/child_process.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "host/validate/child/child_output.h"

namespace quarn::host::validate {

std::string ChildOutcome::describe() const {
    switch (end) {
    case End::Exited:
        return exitText(code);
    case End::Signalled:
        return signalText(code);
    case End::TimedOut:
        return "no end within the time limit (killed)";
    case End::NotStarted:
        return "not started";
    }
    return "unknown end";
}

ChildOutcome runChild(const std::string& program, const std::vector<std::string>& arguments,
                      double timeoutSeconds, const EnvironmentChanges& environment) {
    // Starting a process can fail for a moment (a full process table, or Wine's own start-up
    // under load, which answers error 1359 now and then): that is no verdict on the module, so
    // a child that did not start is tried again before it is reported.
    constexpr int attempts = 3;
    ChildOutcome outcome;
    for (int attempt = 1; attempt <= attempts; ++attempt) {
        outcome = runChildOnce(program, arguments, timeoutSeconds, environment);
        if (outcome.end != ChildOutcome::End::NotStarted) {
            break;
        }
        if (attempt < attempts) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100 * attempt * attempt));
        } else {
            outcome.output += "\n(" + std::to_string(attempts) + " attempts)";
        }
    }
    return outcome;
}

std::vector<std::string> environmentWith(const EnvironmentChanges& changes) {
    std::vector<std::string> entries;
    for (const std::string& entry : currentEnvironment()) {
        const std::string name = entry.substr(0, entry.find('='));
        const bool changed =
            std::any_of(changes.begin(), changes.end(),
                        [&name](const auto& change) { return change.first == name; });
        if (!changed) {
            entries.push_back(entry);
        }
    }
    for (const auto& [name, value] : changes) {
        entries.push_back(name + "=" + value);
    }
    return entries;
}

void BoundedOutput::append(const char* data, std::size_t size) {
    if (m_head.size() < headLimit) {
        const std::size_t taken = std::min(size, headLimit - m_head.size());
        m_head.append(data, taken);
        data += taken;
        size -= taken;
    }
    if (size == 0) {
        return;
    }
    m_tail.append(data, size);
    if (m_tail.size() > 2 * tailLimit) {
        m_tail.erase(0, m_tail.size() - tailLimit);
        m_cut = true;
    }
}

std::string BoundedOutput::take() {
    if (m_tail.size() > tailLimit) {
        m_tail.erase(0, m_tail.size() - tailLimit);
        m_cut = true;
    }
    std::string all = std::move(m_head);
    if (m_cut) {
        all += "\n[... output cut ...]\n";
    }
    all += m_tail;
    m_tail.clear();
    return all;
}

} // namespace quarn::host::validate
