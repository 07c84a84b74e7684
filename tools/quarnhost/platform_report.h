// What the modules asked of the platform during a run (the registry, Growl, sounds), as master
// and render print it: one line per request, or one JSON object.
#pragma once

#include <nlohmann/json.hpp>
#include <ostream>

#include "host/platform/platform_record.h"

namespace quarn::tool {

// Registry writes, Growl's registration, notifications, sounds, and last a delegate withdrawn.
void printPlatform(const host::PlatformRecord& did, std::ostream& out);

// {"growlDelegates": [...], "growlNotifications": [...], "sounds": [...], "registryWrites": [...]}
nlohmann::ordered_json platformJson(const host::PlatformRecord& did);

} // namespace quarn::tool
