#include "host/platform/platform_record.h"

#include <cstdio>

#if defined(_WIN32)
#include <windows.h>
/* mmsystem.h needs windows.h first. */
#include <mmsystem.h>

#include <cstring>
#include <map>
#include <mutex>

#include "host/core/loader.h"
#else
#include "platform/growl_record.h"
#include "platform/windows_record.h"
#endif

namespace quarn::host {

namespace {

template <class T>
std::vector<T> after(const std::vector<T>& now, const std::vector<T>& earlier) {
    const std::size_t from = earlier.size() < now.size() ? earlier.size() : now.size();
    return std::vector<T>(now.begin() + static_cast<std::ptrdiff_t>(from), now.end());
}

} // namespace

PlatformRecord PlatformRecord::since(const PlatformRecord& earlier) const {
    PlatformRecord record;
    record.growl = growl;
    record.growlDelegates = after(growlDelegates, earlier.growlDelegates);
    record.growlPosts = after(growlPosts, earlier.growlPosts);
    record.sounds = after(sounds, earlier.sounds);
    record.registryWrites = after(registryWrites, earlier.registryWrites);
    return record;
}

std::string registryTypeName(std::uint32_t type) {
    switch (type) {
    case 0:
        return "REG_NONE";
    case 1:
        return "REG_SZ";
    case 2:
        return "REG_EXPAND_SZ";
    case 3:
        return "REG_BINARY";
    case 4:
        return "REG_DWORD";
    default:
        return "type " + std::to_string(type);
    }
}

std::string registryValueText(std::uint32_t type, const std::vector<std::uint8_t>& data) {
    if (type == 1 || type == 2) {
        std::string text(data.begin(), data.end());
        const std::string::size_type end = text.find('\0');
        return "\"" + text.substr(0, end) + "\"";
    }
    std::string hex;
    for (std::uint8_t byte : data) {
        char digits[4];
        std::snprintf(digits, sizeof digits, "%02x", byte);
        hex += (hex.empty() ? "" : " ") + std::string(digits);
    }
    return hex;
}

#if !defined(_WIN32)

PlatformRecord platformRecord() {
    PlatformRecord record;
    record.growl = true;
    for (const auto& change : platform::growl::delegateChanges()) {
        GrowlDelegateChange entry;
        if (change) {
            entry = {true, change->application, change->allNotifications};
        }
        record.growlDelegates.push_back(std::move(entry));
    }
    for (const platform::growl::Posted& post : platform::growl::posted()) {
        record.growlPosts.push_back(
            {post.application, post.name, post.title, post.description, post.registered});
    }
    for (const platform::windows::PlayedSound& sound : platform::windows::playedSounds()) {
        record.sounds.push_back({sound.sound, sound.flags});
    }
    for (const platform::windows::RegistryWrite& write : platform::windows::registryWrites()) {
        record.registryWrites.push_back(
            {write.path, write.name, write.value.type, write.value.data});
    }
    return record;
}

void watchPlatformCalls(const LoadedModule&) {}

#else

namespace {

using OpenFunction = LONG(WINAPI*)(HKEY, LPCSTR, DWORD, REGSAM, PHKEY);
using CreateFunction = LONG(WINAPI*)(HKEY, LPCSTR, DWORD, LPSTR, DWORD, REGSAM,
                                     LPSECURITY_ATTRIBUTES, PHKEY, LPDWORD);
using SetFunction = LONG(WINAPI*)(HKEY, LPCSTR, DWORD, DWORD, const BYTE*, DWORD);
using CloseFunction = LONG(WINAPI*)(HKEY);
using PlayFunction = BOOL(WINAPI*)(LPCSTR, HMODULE, DWORD);

struct Watch {
    std::mutex mutex;
    OpenFunction open = nullptr;
    CreateFunction create = nullptr;
    SetFunction set = nullptr;
    CloseFunction close = nullptr;
    PlayFunction play = nullptr;
    std::map<HKEY, std::string> keys; // open keys of watched modules, by handle
    std::vector<SoundPlay> sounds;
    std::vector<RegistryWrite> writes;
};

Watch& watch() {
    static Watch* w = new Watch; // modules may still call while statics go
    return *w;
}

std::string pathOf(HKEY key) {
    if (key == HKEY_CURRENT_USER) {
        return "HKEY_CURRENT_USER";
    }
    if (key == HKEY_LOCAL_MACHINE) {
        return "HKEY_LOCAL_MACHINE";
    }
    const auto found = watch().keys.find(key);
    return found != watch().keys.end() ? found->second : "(a key opened elsewhere)";
}

std::string joined(HKEY key, LPCSTR subKey) {
    std::string path = pathOf(key);
    if (subKey != nullptr && *subKey != '\0') {
        path += "\\" + std::string(subKey);
    }
    return path;
}

LONG WINAPI openKey(HKEY key, LPCSTR subKey, DWORD options, REGSAM access, PHKEY result) {
    const LONG status = watch().open(key, subKey, options, access, result);
    if (status == ERROR_SUCCESS && result != nullptr) {
        std::lock_guard guard(watch().mutex);
        watch().keys[*result] = joined(key, subKey);
    }
    return status;
}

LONG WINAPI createKey(HKEY key, LPCSTR subKey, DWORD reserved, LPSTR keyClass, DWORD options,
                      REGSAM access, LPSECURITY_ATTRIBUTES security, PHKEY result,
                      LPDWORD disposition) {
    const LONG status = watch().create(key, subKey, reserved, keyClass, options, access, security,
                                       result, disposition);
    if (status == ERROR_SUCCESS && result != nullptr) {
        std::lock_guard guard(watch().mutex);
        watch().keys[*result] = joined(key, subKey);
    }
    return status;
}

LONG WINAPI setValue(HKEY key, LPCSTR name, DWORD reserved, DWORD type, const BYTE* data,
                     DWORD size) {
    const LONG status = watch().set(key, name, reserved, type, data, size);
    if (status == ERROR_SUCCESS) {
        std::lock_guard guard(watch().mutex);
        watch().writes.push_back({pathOf(key), name != nullptr ? name : "", type,
                                  data != nullptr ? std::vector<std::uint8_t>(data, data + size)
                                                  : std::vector<std::uint8_t>{}});
    }
    return status;
}

LONG WINAPI closeKey(HKEY key) {
    {
        std::lock_guard guard(watch().mutex);
        watch().keys.erase(key);
    }
    return watch().close(key);
}

BOOL WINAPI playSound(LPCSTR sound, HMODULE module, DWORD flags) {
    {
        std::lock_guard guard(watch().mutex);
        watch().sounds.push_back({sound != nullptr ? sound : "", flags});
    }
    return watch().play(sound, module, flags);
}

// Points the module's import of function from library at replacement; answers what the
// import pointed at before, or null when the module does not import it.
void* redirectImport(HMODULE module, const char* library, const char* function, void* replacement) {
    auto* base = reinterpret_cast<BYTE*>(module);
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& imports =
        nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    if (imports.VirtualAddress == 0) {
        return nullptr;
    }
    for (auto* entry = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress);
         entry->Name != 0; ++entry) {
        if (_stricmp(reinterpret_cast<const char*>(base + entry->Name), library) != 0) {
            continue;
        }
        auto* names = reinterpret_cast<IMAGE_THUNK_DATA*>(base + (entry->OriginalFirstThunk != 0
                                                                      ? entry->OriginalFirstThunk
                                                                      : entry->FirstThunk));
        auto* slots = reinterpret_cast<IMAGE_THUNK_DATA*>(base + entry->FirstThunk);
        for (; names->u1.AddressOfData != 0; ++names, ++slots) {
            if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal)) {
                continue;
            }
            const auto* byName =
                reinterpret_cast<const IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData);
            if (std::strcmp(reinterpret_cast<const char*>(byName->Name), function) != 0) {
                continue;
            }
            void* before = reinterpret_cast<void*>(slots->u1.Function);
            if (before == replacement) {
                return nullptr; // watched already
            }
            DWORD protection = 0;
            if (!VirtualProtect(&slots->u1.Function, sizeof slots->u1.Function, PAGE_READWRITE,
                                &protection)) {
                return nullptr;
            }
            slots->u1.Function = reinterpret_cast<ULONG_PTR>(replacement);
            VirtualProtect(&slots->u1.Function, sizeof slots->u1.Function, protection, &protection);
            return before;
        }
    }
    return nullptr;
}

template <class F>
void redirect(HMODULE module, const char* library, const char* function, F replacement,
              F& original) {
    void* before = redirectImport(module, library, function, reinterpret_cast<void*>(replacement));
    if (before != nullptr && original == nullptr) {
        original = reinterpret_cast<F>(before);
    }
}

} // namespace

PlatformRecord platformRecord() {
    std::lock_guard guard(watch().mutex);
    PlatformRecord record;
    record.sounds = watch().sounds;
    record.registryWrites = watch().writes;
    return record;
}

void watchPlatformCalls(const LoadedModule& module) {
    HMODULE handle = nullptr;
    if (!GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                                GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            reinterpret_cast<LPCSTR>(&module.descriptor()), &handle)) {
        return;
    }
    std::lock_guard guard(watch().mutex);
    Watch& w = watch();
    redirect<OpenFunction>(handle, "advapi32.dll", "RegOpenKeyExA", &openKey, w.open);
    redirect<CreateFunction>(handle, "advapi32.dll", "RegCreateKeyExA", &createKey, w.create);
    redirect<SetFunction>(handle, "advapi32.dll", "RegSetValueExA", &setValue, w.set);
    redirect<CloseFunction>(handle, "advapi32.dll", "RegCloseKey", &closeKey, w.close);
    redirect<PlayFunction>(handle, "winmm.dll", "PlaySoundA", &playSound, w.play);
    // A sound played asynchronously goes on in winmm's own thread after the call: winmm stays
    // for the host's whole process, as in the real host, even once the module is unloaded.
    HMODULE winmm = nullptr;
    if (w.play != nullptr) {
        GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_PIN, "winmm.dll", &winmm);
    }
}

#endif

} // namespace quarn::host
