// What the Growl stand-in received, readable as UTF-8, so that a test or the host sees the
// notifications a real Growl would show. A real Mac build has none of this.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace platform::growl {

// The delegate Growl holds, as it stood when it was set.
struct Registration {
    unsigned long size = 0; // the record's own size field
    std::string application;
    std::vector<std::string> allNotifications;
    std::vector<std::string> defaultNotifications;
    bool oneArray = false; // the same array object under both keys
    std::optional<long> ticketVersion;
    unsigned long referenceCount = 0;
};

struct Posted {
    std::string application; // of the delegate set when it was posted; empty for none
    std::string name;
    std::string title;
    std::string description;
    bool registered = false; // the name is among the delegate's notifications
};

// The delegate set now; none after it was withdrawn.
std::optional<Registration> registration();
// Every delegate set or withdrawn since the last clear, in order (a withdrawal has no value).
std::vector<std::optional<Registration>> delegateChanges();
std::vector<Posted> posted();
// Forgets the delegate changes and the notifications; the delegate set stays.
void clear();

} // namespace platform::growl
