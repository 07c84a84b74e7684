// Stand-in for the Growl framework where the Mac's own is not at hand: it keeps the delegate
// as Growl does, and records each notification with what it reads of it at the time of the
// post, through the delegate it keeps.
#include <mutex>
#include <string>
#include <vector>

#include "platform/core_foundation.h"
#include "platform/growl.h"
#include "platform/growl_record.h"

static_assert(sizeof(Growl_Delegate) == 14 * sizeof(void*), "Growl's delegate: 14 words");
static_assert(sizeof(Growl_Notification) == 10 * sizeof(void*), "Growl's notification: 10 words");

namespace {

struct State {
    Growl_Delegate* delegate = nullptr;
    std::vector<std::optional<platform::growl::Registration>> changes;
    std::vector<platform::growl::Posted> posted;
};

std::mutex& lock() {
    static std::mutex mutex;
    return mutex;
}

State& state() {
    static State* s = new State;
    return *s;
}

std::string utf8(CFStringRef string) {
    if (string == nullptr || CFGetTypeID(string) != CFStringGetTypeID()) {
        return {};
    }
    std::string text(static_cast<std::size_t>(CFStringGetLength(string)) * 3 + 1, '\0');
    if (!CFStringGetCString(string, text.data(), static_cast<CFIndex>(text.size()),
                            kCFStringEncodingUTF8)) {
        return {};
    }
    text.resize(text.find('\0'));
    return text;
}

std::vector<std::string> names(const void* value) {
    std::vector<std::string> list;
    if (value == nullptr || CFGetTypeID(value) != CFArrayGetTypeID()) {
        return list;
    }
    const auto array = static_cast<CFArrayRef>(value);
    for (CFIndex i = 0; i < CFArrayGetCount(array); ++i) {
        list.push_back(utf8(static_cast<CFStringRef>(CFArrayGetValueAtIndex(array, i))));
    }
    return list;
}

platform::growl::Registration read(const Growl_Delegate& delegate) {
    platform::growl::Registration r;
    r.size = delegate.size;
    r.application = utf8(delegate.applicationName);
    r.referenceCount = delegate.referenceCount;
    CFDictionaryRef dictionary = delegate.registrationDictionary;
    if (dictionary == nullptr || CFGetTypeID(dictionary) != CFDictionaryGetTypeID()) {
        return r;
    }
    const void* all = CFDictionaryGetValue(dictionary, CFSTR("AllNotifications"));
    const void* defaults = CFDictionaryGetValue(dictionary, CFSTR("DefaultNotifications"));
    r.allNotifications = names(all);
    r.defaultNotifications = names(defaults);
    r.oneArray = all != nullptr && all == defaults;
    const void* version = CFDictionaryGetValue(dictionary, CFSTR("TicketVersion"));
    long ticket = 0;
    if (version != nullptr && CFGetTypeID(version) == CFNumberGetTypeID() &&
        CFNumberGetValue(static_cast<CFNumberRef>(version), kCFNumberLongType, &ticket)) {
        r.ticketVersion = ticket;
    }
    return r;
}

} // namespace

extern "C" Boolean Growl_SetDelegate(Growl_Delegate* delegate) {
    std::lock_guard guard(lock());
    State& s = state();
    if (delegate != nullptr && delegate->size != sizeof(Growl_Delegate)) {
        return 0;
    }
    // Growl holds the registration for as long as the delegate is set.
    if (delegate != nullptr && delegate->registrationDictionary != nullptr) {
        CFRetain(delegate->registrationDictionary);
    }
    if (s.delegate != nullptr && s.delegate->registrationDictionary != nullptr) {
        CFRelease(s.delegate->registrationDictionary);
    }
    s.delegate = delegate;
    if (delegate != nullptr) {
        s.changes.emplace_back(read(*delegate));
    } else {
        s.changes.emplace_back(std::nullopt);
    }
    return 1;
}

extern "C" void Growl_PostNotification(const Growl_Notification* notification) {
    if (notification == nullptr || notification->size != sizeof(Growl_Notification)) {
        return;
    }
    std::lock_guard guard(lock());
    State& s = state();
    platform::growl::Posted post;
    post.name = utf8(notification->name);
    post.title = utf8(notification->title);
    post.description = utf8(notification->description);
    if (s.delegate != nullptr) {
        const platform::growl::Registration r = read(*s.delegate);
        post.application = r.application;
        for (const std::string& name : r.allNotifications) {
            post.registered = post.registered || name == post.name;
        }
    }
    s.posted.push_back(std::move(post));
}

namespace platform::growl {

std::optional<Registration> registration() {
    std::lock_guard guard(lock());
    if (state().delegate == nullptr) {
        return std::nullopt;
    }
    return read(*state().delegate);
}

std::vector<std::optional<Registration>> delegateChanges() {
    std::lock_guard guard(lock());
    return state().changes;
}

std::vector<Posted> posted() {
    std::lock_guard guard(lock());
    return state().posted;
}

void clear() {
    std::lock_guard guard(lock());
    state().changes.clear();
    state().posted.clear();
}

} // namespace platform::growl
