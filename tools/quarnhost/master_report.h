// What quarnhost master prints of a master's run: the events, the panel as it was left, what
// the master asked of the platform, and the messages it showed; as text or as one JSON object.
#pragma once

#include <string>

#include "host/masters/master_session.h"
#include "host/run/host.h"

namespace quarn::tool {

// imagePath: the picture of the panel, when one was drawn.
void printMasterRun(const std::string& server, const std::string& imagePath,
                    const host::MasterRunReport& run, const host::Host& host);
void printMasterRunJson(const std::string& server, const std::string& imagePath,
                        const host::MasterRunReport& run, const host::Host& host);

} // namespace quarn::tool
