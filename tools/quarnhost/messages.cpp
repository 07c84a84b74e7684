#include "tools/quarnhost/messages.h"

namespace quarn::tool {

void printMessages(const host::Host& host, std::ostream& out) {
    for (const host::Message& message : host.messages().messages()) {
        out << host::kindName(message.kind) << ": " << message.first;
        if (!message.second.empty()) {
            out << " / " << message.second;
        }
        out << '\n';
    }
}

nlohmann::json messagesJson(const host::Host& host) {
    nlohmann::json list = nlohmann::json::array();
    for (const host::Message& message : host.messages().messages()) {
        list.push_back({{"kind", host::kindName(message.kind)},
                        {"first", message.first},
                        {"second", message.second}});
    }
    return list;
}

} // namespace quarn::tool
