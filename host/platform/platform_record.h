// What modules asked of the platform's notification services during a run: Growl
// registrations and notifications, sounds played, registry values written. Natively the
// platform stand-ins (platform/) record it, one copy shared with the modules that link them;
// in the Windows build the host watches the real calls of each module it loads and passes
// them on.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace quarn::host {

class LoadedModule;

struct GrowlDelegateChange {
    bool set = false; // false: withdrawn
    std::string application;
    std::vector<std::string> notifications;
};

struct GrowlPost {
    std::string application; // of the delegate Growl held; empty for none
    std::string name;
    std::string title;
    std::string description;
    bool registered = false; // the delegate registered the name
};

struct SoundPlay {
    std::string sound;
    std::uint32_t flags = 0;
};

struct RegistryWrite {
    std::string key;  // from the root's name: "HKEY_CURRENT_USER\..."
    std::string name; // empty for the default value
    std::uint32_t type = 0;
    std::vector<std::uint8_t> data;
};

struct PlatformRecord {
    bool growl = false; // whether this build sees Growl at all
    std::vector<GrowlDelegateChange> growlDelegates;
    std::vector<GrowlPost> growlPosts;
    std::vector<SoundPlay> sounds;
    std::vector<RegistryWrite> registryWrites;

    // What came after an earlier record of the same run.
    PlatformRecord since(const PlatformRecord& earlier) const;
};

// Everything recorded so far.
PlatformRecord platformRecord();

// The Windows build: makes the module's calls of PlaySoundA and of the registry visible in the
// record (they still reach Windows). Elsewhere the stand-ins record already; nothing to do.
void watchPlatformCalls(const LoadedModule& module);

// "REG_SZ", "REG_EXPAND_SZ", ... or the number.
std::string registryTypeName(std::uint32_t type);
// A value as a user reads it: a string type as its quoted text, others as hex bytes.
std::string registryValueText(std::uint32_t type, const std::vector<std::uint8_t>& data);

} // namespace quarn::host
