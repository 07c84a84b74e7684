#include "host/validate/child/check_run.h"

#include <cmath>

#include "host/validate/child/child_record.h"

namespace quarn::host::validate {

namespace {

bool endsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() &&
           text.compare(text.size() - end.size(), end.size(), end) == 0;
}

constexpr int maxFindings = 20;

} // namespace

bool isHandlerClass(const std::string& hostClass) {
    return endsWith(hostClass, "Handler");
}

bool isInterfaceClass(const std::string& hostClass) {
    return endsWith(hostClass, "Interface");
}

bool hasHandler(const ServerClasses& server) {
    return !server.handlerClass().empty();
}

bool ServerClasses::has(const std::string& hostClass) const {
    for (const std::string& each : classes) {
        if (each == hostClass) {
            return true;
        }
    }
    return false;
}

std::string ServerClasses::handlerClass() const {
    for (const std::string& each : classes) {
        if (isHandlerClass(each)) {
            return each;
        }
    }
    return {};
}

std::string ServerClasses::interfaceClass() const {
    for (const std::string& each : classes) {
        if (isInterfaceClass(each)) {
            return each;
        }
    }
    return {};
}

CheckRun::CheckRun(std::string modulePath, ServerClasses server, std::uint64_t seed, int level,
                   const std::string& checkId)
    : m_modulePath(std::move(modulePath)), m_server(std::move(server)), m_seed(seed),
      m_level(level), m_random(seed, checkId, m_server.name) {}

int CheckRun::scaled(int atLevel1, int atLevel10) const {
    if (m_level <= 1) {
        return atLevel1;
    }
    if (m_level >= 10) {
        return atLevel10;
    }
    // Geometric between the two ends, so that each level multiplies the work alike.
    const double fraction = (m_level - 1) / 9.0;
    return static_cast<int>(
        std::lround(atLevel1 * std::pow(static_cast<double>(atLevel10) / atLevel1, fraction)));
}

void CheckRun::step(const std::string& what) {
    ChildRecord::current().step(what);
}

void CheckRun::cost(const std::string& what, double seconds) {
    ChildRecord::current().cost(what, seconds);
}

void CheckRun::figure(const std::string& what, double value, const std::string& unit) {
    ChildRecord::current().figure(what, value, unit);
}

void CheckRun::fail(const std::string& what) {
    ++m_failures;
    if (m_failures <= maxFindings) {
        ChildRecord::current().finding(what);
    } else if (m_failures == maxFindings + 1) {
        ChildRecord::current().finding("(further findings left out)");
    }
}

void CheckRun::warn(const std::string& what) {
    ++m_warnings;
    if (m_warnings <= maxFindings) {
        ChildRecord::current().warning(what);
    } else if (m_warnings == maxFindings + 1) {
        ChildRecord::current().warning("(further warnings left out)");
    }
}

} // namespace quarn::host::validate
