// The studio's views as the JSON docs/studio.md gives for each route.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "host/sessions/studio_session.h"

namespace quarn::host::studio {

using Json = nlohmann::ordered_json;

Json sceneJson(const SceneView& scene);
Json serversJson(const std::vector<ServerView>& servers);
Json networkJson(const NetworkView& network, std::uint64_t revision);
Json panelJson(const PanelView& panel);
Json previewJson(const PreviewView& preview);
Json pixelJson(const PixelView& pixel, const std::vector<MessageView>& messages);
Json messagesJson(const std::vector<MessageView>& messages,
                  const std::vector<std::string>& failures);
// The data line of a "pass" or "message" event.
std::string eventData(const StudioEvent& event);

// A panel value as the text `eval --set` takes ("50", "on", "0.1,0.2,0.3", an entry's name);
// throws RequestError for a value no control takes (an object, null, a list not of three
// numbers).
std::string panelText(const std::string& label, const Json& value);

// Text for the page and files: invalid UTF-8 replaced rather than refused.
std::string dump(const Json& json);

} // namespace quarn::host::studio
