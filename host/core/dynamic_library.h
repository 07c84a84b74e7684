// A shared library opened by path and closed when the object goes.
#pragma once

#include <string>

namespace quarn::host {

class DynamicLibrary {
public:
    // Throws LoadError naming the file and the system's reason.
    explicit DynamicLibrary(const std::string& path);
    ~DynamicLibrary();
    DynamicLibrary(const DynamicLibrary&) = delete;
    DynamicLibrary& operator=(const DynamicLibrary&) = delete;

    // The exported symbol, or null.
    void* symbol(const char* name) const;

private:
    void* m_handle;
};

} // namespace quarn::host
