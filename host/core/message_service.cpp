#include "host/core/message_service.h"

namespace quarn::host {

namespace {

thread_local MessageSink* t_sink = nullptr;

} // namespace

MessageSink* MessageSink::current() {
    return t_sink;
}

ScopedMessageSink::ScopedMessageSink(MessageSink& sink) : m_previous(t_sink) {
    t_sink = &sink;
}

ScopedMessageSink::~ScopedMessageSink() {
    t_sink = m_previous;
}

void MessageService::post(Message::Kind kind, const char* first, const char* second) {
    if (MessageSink* sink = MessageSink::current();
        sink != nullptr && sink->take(kind, first, second)) {
        return;
    }
    record(kind, first, second);
}

const char* kindName(Message::Kind kind) {
    switch (kind) {
    case Message::Kind::Info:
        return "info";
    case Message::Kind::Error:
        return "error";
    case Message::Kind::Warning:
        return "warning";
    }
    return "message";
}

void MessageService::record(Message::Kind kind, const char* first, const char* second) {
    std::lock_guard lock(m_mutex);
    m_messages.push_back(
        Message{kind, first != nullptr ? first : "", second != nullptr ? second : ""});
}

std::vector<Message> MessageService::messages() const {
    std::lock_guard lock(m_mutex);
    return m_messages;
}

std::vector<Message> MessageService::errors() const {
    std::lock_guard lock(m_mutex);
    std::vector<Message> found;
    for (const Message& message : m_messages) {
        if (message.kind == Message::Kind::Error) {
            found.push_back(message);
        }
    }
    return found;
}

void MessageService::clear() {
    std::lock_guard lock(m_mutex);
    m_messages.clear();
}

} // namespace quarn::host
