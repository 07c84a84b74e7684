#include "tools/quarnhost/messages.h"

namespace quarn::tool {

void printMessages(const host::Host& host, std::ostream& out) {
    for (const host::Message& message : host.messages().messages()) {
        out << host::kindName(message.kind) << ": " << message.first << ' ' << message.second
            << '\n';
    }
}

nlohmann::ordered_json messagesJson(const host::Host& host) {
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const host::Message& message : host.messages().messages()) {
        list.push_back({{"kind", host::kindName(message.kind)},
                        {"first", message.first},
                        {"second", message.second}});
    }
    return list;
}

} // namespace quarn::tool
