#include "tools/quarnhost/platform_report.h"

#include <string>

#include "host/core/hex_word.h"
#include "host/core/text_values.h"

namespace quarn::tool {

namespace {

// A text on one line: line feeds shown as \n.
std::string oneLine(const std::string& text) {
    std::string shown;
    for (char c : text) {
        shown += c == '\n' ? std::string("\\n") : std::string(1, c);
    }
    return shown;
}

} // namespace

void printPlatform(const host::PlatformRecord& did, std::ostream& out) {
    for (const host::RegistryWrite& write : did.registryWrites) {
        out << "registry " << write.key << " "
            << (write.name.empty() ? std::string("(default)") : "'" + write.name + "'") << " = "
            << host::registryTypeName(write.type) << " "
            << host::registryValueText(write.type, write.data) << ", " << write.data.size()
            << (write.data.size() == 1 ? " byte\n" : " bytes\n");
    }
    for (const host::GrowlDelegateChange& change : did.growlDelegates) {
        if (change.set) {
            out << "growl registered '" << change.application << "' with "
                << change.notifications.size()
                << " notifications: " << host::joinNames(change.notifications) << '\n';
        }
    }
    for (const host::GrowlPost& post : did.growlPosts) {
        out << "growl notification '" << post.name << "'"
            << (post.registered ? "" : " (not registered)") << ": title '" << oneLine(post.title)
            << "', description '" << oneLine(post.description) << "'\n";
    }
    for (const host::SoundPlay& sound : did.sounds) {
        out << "sound '" << sound.sound << "', flags " << host::hexWord(sound.flags) << '\n';
    }
    // Withdrawals come as the run ends, after everything above.
    for (const host::GrowlDelegateChange& change : did.growlDelegates) {
        if (!change.set) {
            out << "growl delegate withdrawn\n";
        }
    }
}

nlohmann::ordered_json platformJson(const host::PlatformRecord& did) {
    using Json = nlohmann::ordered_json;
    Json delegates = Json::array();
    for (const host::GrowlDelegateChange& change : did.growlDelegates) {
        delegates.push_back(change.set ? Json{{"application", change.application},
                                              {"notifications", change.notifications}}
                                       : Json(nullptr));
    }
    Json posts = Json::array();
    for (const host::GrowlPost& post : did.growlPosts) {
        posts.push_back({{"name", post.name},
                         {"title", post.title},
                         {"description", post.description},
                         {"registered", post.registered}});
    }
    Json sounds = Json::array();
    for (const host::SoundPlay& sound : did.sounds) {
        sounds.push_back({{"sound", sound.sound}, {"flags", sound.flags}});
    }
    Json writes = Json::array();
    for (const host::RegistryWrite& write : did.registryWrites) {
        writes.push_back({{"key", write.key},
                          {"name", write.name},
                          {"type", host::registryTypeName(write.type)},
                          {"value", host::registryValueText(write.type, write.data)},
                          {"bytes", write.data.size()}});
    }
    return {{"growlDelegates", delegates},
            {"growlNotifications", posts},
            {"sounds", sounds},
            {"registryWrites", writes}};
}

} // namespace quarn::tool
