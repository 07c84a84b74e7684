// What the stand-ins for the registry and PlaySoundA hold and received, so that a test or the
// host sees what a real Windows would have stored and played. A real Windows build has none of
// this: there the registry itself is read back.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform::windows {

struct RegistryValue {
    std::uint32_t type = 0;
    std::vector<std::uint8_t> data;
};

// One value written, in the order of the writes. The path starts with the root's name
// ("HKEY_CURRENT_USER\AppEvents\..."); an empty name is the key's default value.
struct RegistryWrite {
    std::string path;
    std::string name;
    RegistryValue value;
};

struct PlayedSound {
    std::string sound; // empty for a null sound
    bool module = false;
    std::uint32_t flags = 0;
};

std::vector<RegistryWrite> registryWrites();
// Every key in the hive, in path order, as the calls named it when they made it.
std::vector<std::string> registryKeys();
// Keys opened or created and not yet closed.
int openKeys();
// A clean hive: no keys, no writes, no handles; calls stop failing.
void resetRegistry();
// Calls that open, create or write a key whose path holds fragment (ignoring case) fail with
// ERROR_ACCESS_DENIED; an empty fragment ends that.
void failRegistryCalls(const std::string& fragment);

std::vector<PlayedSound> playedSounds();
void clearSounds();

} // namespace platform::windows
