#include "host/parameters/envelope.h"

#include <algorithm>
#include <cmath>

namespace quarn::host {

bool Envelope::setKey(double time, double value) {
    if (!std::isfinite(time) || !std::isfinite(value)) {
        return false;
    }
    auto at = std::lower_bound(m_keys.begin(), m_keys.end(), time,
                               [](const EnvelopeKey& key, double t) { return key.time < t; });
    if (at != m_keys.end() && at->time == time) {
        at->value = value;
    } else {
        m_keys.insert(at, EnvelopeKey{time, value});
    }
    return true;
}

double Envelope::valueAt(double time, double fallback) const {
    if (m_keys.empty()) {
        return fallback;
    }
    if (std::isnan(time) || time <= m_keys.front().time) {
        return m_keys.front().value;
    }
    if (time >= m_keys.back().time) {
        return m_keys.back().value;
    }
    auto next = std::upper_bound(m_keys.begin(), m_keys.end(), time,
                                 [](double t, const EnvelopeKey& key) { return t < key.time; });
    const EnvelopeKey& after = *next;
    const EnvelopeKey& before = *(next - 1);
    const double span = after.time - before.time;
    const double share = (time - before.time) / span;
    return before.value + (after.value - before.value) * share;
}

} // namespace quarn::host
