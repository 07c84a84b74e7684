// "Info Messages 2": the messages the module shows to the user, recorded in order.
#pragma once

#include <mutex>
#include <string>
#include <vector>

namespace quarn::host {

struct Message {
    enum class Kind { Info, Error, Warning };
    Kind kind;
    std::string first;
    std::string second;

    bool operator==(const Message&) const = default;
};

const char* kindName(Message::Kind kind);

// Takes the messages posted on one thread in place of the host's log while it is installed
// there (a render takes the errors of its samples).
class MessageSink {
public:
    virtual ~MessageSink() = default;
    // True when the message was taken.
    virtual bool take(Message::Kind kind, const char* first, const char* second) = 0;

    // The sink installed on this thread, or null.
    static MessageSink* current();
};

// Installs a sink on this thread for as long as it lives; the one before comes back after.
class ScopedMessageSink {
public:
    explicit ScopedMessageSink(MessageSink& sink);
    ~ScopedMessageSink();
    ScopedMessageSink(const ScopedMessageSink&) = delete;
    ScopedMessageSink& operator=(const ScopedMessageSink&) = delete;

private:
    MessageSink* m_previous;
};

class MessageService {
public:
    // What a module posts: to the sink of this thread when it takes it, else recorded.
    void post(Message::Kind kind, const char* first, const char* second);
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
