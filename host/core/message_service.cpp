#include "host/core/message_service.h"

#include "host/core/host.h"
#include "host/nodes/sample.h"

namespace quarn::host {

namespace {

void post(Message::Kind kind, const char* first, const char* second) {
    // An error while a render evaluates a spot goes to the render, which reports each node's
    // message once instead of once per spot.
    SampleContext* sample = CurrentSample::get();
    if (kind == Message::Kind::Error && sample != nullptr && sample->failures != nullptr) {
        sample->failed = true;
        sample->failures->report(sample->evaluating, first != nullptr ? first : "",
                                 second != nullptr ? second : "");
        return;
    }
    if (Host* host = Host::active()) {
        host->messages().record(kind, first, second);
    }
}

extern "C" void messageInfo(const char* first, const char* second) {
    post(Message::Kind::Info, first, second);
}
extern "C" void messageError(const char* first, const char* second) {
    post(Message::Kind::Error, first, second);
}
extern "C" void messageWarning(const char* first, const char* second) {
    post(Message::Kind::Warning, first, second);
}

} // namespace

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

LWMessageFuncs* MessageService::table() {
    static LWMessageFuncs funcs{&messageInfo, &messageError, &messageWarning};
    return &funcs;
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
