#include "host/core/fault_plan.h"

namespace quarn::host {

void FaultPlan::arm(Kind kind, int nth) {
    std::lock_guard lock(m_mutex);
    m_kind = kind;
    m_nth = nth;
    m_count = 0;
    m_failedSite.clear();
}

void FaultPlan::disarm() {
    arm(Kind::Refuse, 0);
}

bool FaultPlan::failHere(const char* site) {
    std::lock_guard lock(m_mutex);
    ++m_count;
    if (m_nth == 0 || m_count != m_nth) {
        return false;
    }
    m_failedSite = site;
    if (m_kind == Kind::Throw) {
        throw PlannedFault(std::string("the host failed while creating ") + site);
    }
    return true;
}

int FaultPlan::creations() const {
    std::lock_guard lock(m_mutex);
    return m_count;
}

std::string FaultPlan::failedSite() const {
    std::lock_guard lock(m_mutex);
    return m_failedSite;
}

} // namespace quarn::host
