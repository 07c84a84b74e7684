// What the Core Foundation stand-in counts, so that a test or the host sees a leak or a
// release too many. A real Mac build has none of this.
#pragma once

namespace platform::cf {

struct ObjectCounts {
    long created = 0;   // objects made by a create function (constant strings not counted)
    long destroyed = 0; // objects whose last reference went
    long retains = 0;   // CFRetain, also through a container's callbacks
    long releases = 0;  // CFRelease, also through a container's callbacks
    long misuses = 0;   // retain or release of null or of an object no longer alive
    long alive() const { return created - destroyed; }
};

ObjectCounts objectCounts();

// Makes every conversion of a C text holding a byte outside ASCII fail, as a Core Foundation
// that cannot take those bytes would: the string stays as it was. For tests of the callers'
// fallback.
void refuseConversions(bool refuse);

} // namespace platform::cf
