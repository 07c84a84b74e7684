// Stand-in for the Windows registry where Windows' own is not at hand: one in-memory hive with
// the two usual roots. Key names ignore case as Windows' do; every handle is counted until it
// is closed, so a key left open shows.
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/registry.h"
#include "platform/windows_record.h"

namespace {

using platform::windows::RegistryValue;

struct Key {
    std::string path;                            // as first named
    std::map<std::string, RegistryValue> values; // by lower-case name; "" the default
};

struct State {
    std::map<std::string, Key> keys;               // by lower-case path
    std::map<std::uintptr_t, std::string> handles; // open handle -> lower-case path
    std::uintptr_t nextHandle = 0x1000;
    std::vector<platform::windows::RegistryWrite> writes;
    std::string failing; // lower case
};

std::mutex& lock() {
    static std::mutex mutex;
    return mutex;
}

State& state() {
    static State* s = new State;
    return *s;
}

std::string lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

const char* rootName(HKEY key) {
    if (key == HKEY_CURRENT_USER) {
        return "HKEY_CURRENT_USER";
    }
    if (key == HKEY_LOCAL_MACHINE) {
        return "HKEY_LOCAL_MACHINE";
    }
    return nullptr;
}

// The key a handle stands for (display path); false for a handle that is not open.
bool resolve(HKEY key, std::string& path) {
    if (const char* root = rootName(key)) {
        path = root;
        return true;
    }
    const auto found = state().handles.find(reinterpret_cast<std::uintptr_t>(key));
    if (found == state().handles.end()) {
        return false;
    }
    const auto k = state().keys.find(found->second);
    path = k != state().keys.end() ? k->second.path : found->second;
    return true;
}

std::vector<std::string> parts(const char* subKey) {
    std::vector<std::string> list;
    std::string part;
    for (const char* c = subKey != nullptr ? subKey : ""; *c != '\0'; ++c) {
        if (*c == '\\') {
            if (!part.empty()) {
                list.push_back(part);
            }
            part.clear();
        } else {
            part.push_back(*c);
        }
    }
    if (!part.empty()) {
        list.push_back(part);
    }
    return list;
}

bool exists(const std::string& path) {
    return rootName(HKEY_CURRENT_USER) == path || rootName(HKEY_LOCAL_MACHINE) == path ||
           state().keys.count(lower(path)) != 0;
}

bool failing(const std::string& path) {
    return !state().failing.empty() && lower(path).find(state().failing) != std::string::npos;
}

HKEY open(const std::string& path) {
    const std::uintptr_t handle = state().nextHandle;
    state().nextHandle += 4;
    state().handles.emplace(handle, lower(path));
    return reinterpret_cast<HKEY>(handle);
}

// The key of an open handle or a root; null when the key is gone or is a root.
Key* keyOf(const std::string& path) {
    const auto found = state().keys.find(lower(path));
    return found != state().keys.end() ? &found->second : nullptr;
}

} // namespace

extern "C" {

LONG RegOpenKeyExA(HKEY key, LPCSTR subKey, DWORD, REGSAM, PHKEY result) {
    std::lock_guard guard(lock());
    if (result == nullptr) {
        return ERROR_INVALID_PARAMETER;
    }
    *result = nullptr;
    std::string path;
    if (!resolve(key, path)) {
        return ERROR_INVALID_HANDLE;
    }
    for (const std::string& part : parts(subKey)) {
        path += "\\" + part;
    }
    if (failing(path)) {
        return ERROR_ACCESS_DENIED;
    }
    if (!exists(path)) {
        return ERROR_FILE_NOT_FOUND;
    }
    *result = open(path);
    return ERROR_SUCCESS;
}

LONG RegCreateKeyExA(HKEY key, LPCSTR subKey, DWORD, LPSTR, DWORD, REGSAM, LPSECURITY_ATTRIBUTES,
                     PHKEY result, LPDWORD disposition) {
    std::lock_guard guard(lock());
    if (result == nullptr) {
        return ERROR_INVALID_PARAMETER;
    }
    *result = nullptr;
    std::string path;
    if (!resolve(key, path)) {
        return ERROR_INVALID_HANDLE;
    }
    std::vector<std::string> made;
    for (const std::string& part : parts(subKey)) {
        path += "\\" + part;
        if (!exists(path)) {
            made.push_back(path);
        }
    }
    if (failing(path)) {
        return ERROR_ACCESS_DENIED;
    }
    for (const std::string& p : made) {
        state().keys.emplace(lower(p), Key{p, {}});
    }
    if (disposition != nullptr) {
        *disposition = made.empty() ? REG_OPENED_EXISTING_KEY : REG_CREATED_NEW_KEY;
    }
    *result = open(path);
    return ERROR_SUCCESS;
}

LONG RegSetValueExA(HKEY key, LPCSTR name, DWORD, DWORD type, const BYTE* data, DWORD size) {
    std::lock_guard guard(lock());
    std::string path;
    if (!resolve(key, path)) {
        return ERROR_INVALID_HANDLE;
    }
    if (data == nullptr && size != 0) {
        return ERROR_INVALID_PARAMETER;
    }
    if (failing(path)) {
        return ERROR_ACCESS_DENIED;
    }
    Key* k = keyOf(path);
    if (k == nullptr) {
        return ERROR_ACCESS_DENIED; // the roots take no values here
    }
    RegistryValue value{type, data != nullptr ? std::vector<std::uint8_t>(data, data + size)
                                              : std::vector<std::uint8_t>{}};
    const std::string valueName = name != nullptr ? name : "";
    k->values[lower(valueName)] = value;
    state().writes.push_back({k->path, valueName, std::move(value)});
    return ERROR_SUCCESS;
}

LONG RegQueryValueExA(HKEY key, LPCSTR name, LPDWORD, LPDWORD type, LPBYTE data, LPDWORD size) {
    std::lock_guard guard(lock());
    std::string path;
    if (!resolve(key, path)) {
        return ERROR_INVALID_HANDLE;
    }
    Key* k = keyOf(path);
    if (k == nullptr) {
        return ERROR_FILE_NOT_FOUND;
    }
    const auto found = k->values.find(lower(name != nullptr ? name : ""));
    if (found == k->values.end()) {
        return ERROR_FILE_NOT_FOUND;
    }
    const RegistryValue& value = found->second;
    if (type != nullptr) {
        *type = value.type;
    }
    const auto needed = static_cast<DWORD>(value.data.size());
    if (data != nullptr) {
        if (size == nullptr) {
            return ERROR_INVALID_PARAMETER;
        }
        if (*size < needed) {
            *size = needed;
            return ERROR_MORE_DATA;
        }
        std::memcpy(data, value.data.data(), needed);
    }
    if (size != nullptr) {
        *size = needed;
    }
    return ERROR_SUCCESS;
}

LONG RegDeleteTreeA(HKEY key, LPCSTR subKey) {
    std::lock_guard guard(lock());
    std::string path;
    if (!resolve(key, path)) {
        return ERROR_INVALID_HANDLE;
    }
    const std::vector<std::string> list = parts(subKey);
    for (const std::string& part : list) {
        path += "\\" + part;
    }
    if (!exists(path)) {
        return ERROR_FILE_NOT_FOUND;
    }
    const std::string prefix = lower(path) + "\\";
    for (auto it = state().keys.begin(); it != state().keys.end();) {
        it = it->first.rfind(prefix, 0) == 0 ? state().keys.erase(it) : std::next(it);
    }
    if (Key* k = keyOf(path)) {
        if (list.empty()) {
            k->values.clear(); // without a subkey only the key's contents go
        } else {
            state().keys.erase(lower(path));
        }
    }
    return ERROR_SUCCESS;
}

LONG RegCloseKey(HKEY key) {
    std::lock_guard guard(lock());
    if (rootName(key) != nullptr) {
        return ERROR_SUCCESS;
    }
    return state().handles.erase(reinterpret_cast<std::uintptr_t>(key)) != 0 ? ERROR_SUCCESS
                                                                             : ERROR_INVALID_HANDLE;
}

} // extern "C"

namespace platform::windows {

std::vector<RegistryWrite> registryWrites() {
    std::lock_guard guard(lock());
    return state().writes;
}

std::vector<std::string> registryKeys() {
    std::lock_guard guard(lock());
    std::vector<std::string> list;
    for (const auto& [name, key] : state().keys) {
        list.push_back(key.path);
    }
    return list;
}

int openKeys() {
    std::lock_guard guard(lock());
    return static_cast<int>(state().handles.size());
}

void resetRegistry() {
    std::lock_guard guard(lock());
    state() = State{};
}

void failRegistryCalls(const std::string& fragment) {
    std::lock_guard guard(lock());
    state().failing = lower(fragment);
}

} // namespace platform::windows
