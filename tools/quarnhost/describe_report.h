// What quarnhost describe prints of a server: its records, connectors, panel controls and saved
// blocks, as text or as one JSON object.
#pragma once

#include <string>

#include "host/run/host.h"
#include "host/sessions/server_description.h"

namespace quarn::tool {

void printDescription(const host::ServerDescription& description);

// settings: the saved blocks as a scene's { Settings block too.
void printDescriptionJson(const host::Host& host, const std::string& modulePath,
                          const host::ServerDescription& description, bool settings);

} // namespace quarn::tool
