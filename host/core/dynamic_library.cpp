#include "host/core/dynamic_library.h"

#include <filesystem>

#include "host/core/library_check.h"
#include "host/core/loader.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace quarn::host {

namespace {

#if defined(_WIN32)
std::string lastSystemError() {
    const DWORD code = GetLastError();
    char* text = nullptr;
    const DWORD length = FormatMessageA(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, code, 0, reinterpret_cast<char*>(&text), 0, nullptr);
    std::string message = length != 0 && text != nullptr ? std::string(text, length)
                                                         : "system error " + std::to_string(code);
    LocalFree(text);
    while (!message.empty() &&
           (message.back() == '\n' || message.back() == '\r' || message.back() == '.')) {
        message.pop_back();
    }
    return message;
}
#endif

} // namespace

DynamicLibrary::DynamicLibrary(const std::string& path) : m_handle(nullptr) {
    std::error_code error;
    if (!std::filesystem::exists(path, error)) {
        throw LoadError(path, "no such file");
    }
    if (!std::filesystem::is_regular_file(path, error)) {
        throw LoadError(path, "not a regular file");
    }
#if defined(_WIN32)
    const UINT previous = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    m_handle = LoadLibraryA(path.c_str());
    const std::string reason = m_handle == nullptr ? lastSystemError() : std::string();
    SetErrorMode(previous);
    if (m_handle == nullptr) {
        throw LoadError(path, "not a loadable library (" + reason + ")");
    }
#else
    if (const std::string fault = libraryFault(path); !fault.empty()) {
        throw LoadError(path, fault);
    }
    // A path without a slash would be searched for on the library path instead of opened.
    const std::string opened = path.find('/') == std::string::npos ? "./" + path : path;
    m_handle = dlopen(opened.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (m_handle == nullptr) {
        const char* reason = dlerror();
        throw LoadError(path, std::string("not a loadable library (") +
                                  (reason != nullptr ? reason : "unknown reason") + ")");
    }
#endif
}

DynamicLibrary::~DynamicLibrary() {
#if defined(_WIN32)
    FreeLibrary(static_cast<HMODULE>(m_handle));
#else
    dlclose(m_handle);
#endif
}

void* DynamicLibrary::symbol(const char* name) const {
#if defined(_WIN32)
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(m_handle), name));
#else
    return dlsym(m_handle, name);
#endif
}

} // namespace quarn::host
