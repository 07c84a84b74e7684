// What quarnhost render and demo print: the summary of a render (frames, rays, nodes, what the
// masters did, commands, failures) as text or as one JSON object, and one traced pixel sample.
#pragma once

#include <nlohmann/json.hpp>
#include <ostream>

#include "host/run/host.h"
#include "host/sessions/render_session.h"

namespace quarn::tool {

void printRenderSummary(const host::RenderSession& session, const host::RenderReport& report,
                        std::ostream& out);
nlohmann::ordered_json renderSummaryJson(const host::RenderSession& session,
                                         const host::RenderReport& report, const host::Host& host);

// Every evaluation of the sample, indented by its depth, with what the output answered.
void printPixelTrace(const host::PixelTrace& traced, std::ostream& out);
nlohmann::ordered_json pixelTraceJson(const host::PixelTrace& traced, const host::Host& host);

} // namespace quarn::tool
