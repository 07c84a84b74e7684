// Failures the host makes on purpose where it creates something for a module (an input, an
// output, a parameter, a channel group, a panel), so that a validator sees the module cope with
// a host that runs out of memory or whose own code throws. Off unless armed.
#pragma once

#include <mutex>
#include <stdexcept>
#include <string>

namespace quarn::host {

// What the host's own code throws when a plan says so; its C entries turn it into their
// failure value before the module could see it.
class PlannedFault : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class FaultPlan {
public:
    enum class Kind {
        Refuse, // the creation answers its failure value, as when memory runs out
        Throw,  // the host's code throws inside the entry
    };

    // The nth creation from now (counting from 1) fails in the given way; 0 only counts.
    void arm(Kind kind, int nth);
    void disarm();

    // Called where the host creates something for the module: true when this creation must
    // answer its failure value; throws PlannedFault when the host's code is to throw.
    bool failHere(const char* site);

    // Creations counted since the plan was last armed.
    int creations() const;
    // Where the planned failure happened; empty until it did.
    std::string failedSite() const;

private:
    mutable std::mutex m_mutex;
    Kind m_kind = Kind::Refuse;
    int m_nth = 0;
    int m_count = 0;
    std::string m_failedSite;
};

} // namespace quarn::host
