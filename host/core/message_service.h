// "Info Messages 2": the messages the module shows to the user, recorded in order.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "hostapi/lwmessage.h"

namespace quarn::host {

struct Message {
    enum class Kind { Info, Error, Warning };
    Kind kind;
    std::string first;
    std::string second;

    bool operator==(const Message&) const = default;
};

const char* kindName(Message::Kind kind);

class MessageService {
public:
    // The table handed to the module; it reaches whichever host is active.
    static LWMessageFuncs* table();

    // Safe from any thread: guards report from render threads too.
    void record(Message::Kind kind, const char* first, const char* second);
    std::vector<Message> messages() const;
    std::vector<Message> errors() const;
    void clear();

private:
    mutable std::mutex m_mutex;
    std::vector<Message> m_messages;
};

} // namespace quarn::host
