// The animation of one component of a parameter: keys in time order, linear in between and
// constant before the first key and after the last.
#pragma once

#include <vector>

namespace quarn::host {

struct EnvelopeKey {
    double time;
    double value;

    bool operator==(const EnvelopeKey&) const = default;
};

class Envelope {
public:
    // Sets the key at that time, replacing one already there. Values that are not finite are
    // refused (answers false).
    bool setKey(double time, double value);
    // The value at time; fallback when there are no keys.
    double valueAt(double time, double fallback) const;

    const std::vector<EnvelopeKey>& keys() const { return m_keys; }
    bool empty() const { return m_keys.empty(); }
    void clear() { m_keys.clear(); }

    bool operator==(const Envelope&) const = default;

private:
    std::vector<EnvelopeKey> m_keys;
};

} // namespace quarn::host
