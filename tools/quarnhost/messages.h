// What the module told the user during a run of quarnhost: printed after the verb's own output.
#pragma once

#include <nlohmann/json.hpp>
#include <ostream>

#include "host/run/host.h"

namespace quarn::tool {

// One line per message: "error: FIRST SECOND".
void printMessages(const host::Host& host, std::ostream& out);

// [{"kind": "error", "first": "...", "second": "..."}, ...]
nlohmann::ordered_json messagesJson(const host::Host& host);

} // namespace quarn::tool
