#include "tests/support/paths.h"

#include <cstdint>
#include <filesystem>

#if defined(_WIN32)
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace quarn::test {

namespace {

std::filesystem::path executable() {
#if defined(_WIN32)
    char buffer[MAX_PATH];
    const DWORD length = GetModuleFileNameA(nullptr, buffer, MAX_PATH);
    return std::filesystem::path(std::string(buffer, length));
#else
    return std::filesystem::read_symlink("/proc/self/exe");
#endif
}

} // namespace

std::string buildDirectory() {
    return executable().parent_path().parent_path().string();
}

std::string moduleFile(const std::string& baseName) {
#if defined(_WIN32)
    const char* suffix = ".dll";
#else
    const char* suffix = ".so";
#endif
    return (std::filesystem::path(buildDirectory()) / "modules" / (baseName + suffix)).string();
}

std::vector<std::string> flavourModules() {
#if defined(_WIN32)
    return {(std::filesystem::path(buildDirectory()) / "modules" / "QuarnTools.p").string()};
#elif UINTPTR_MAX > 0xFFFFFFFFu
    return {moduleFile("QuarnTools-windows"), moduleFile("QuarnTools-mac")};
#else
    // The 32-bit build makes the mac flavour alone.
    return {moduleFile("QuarnTools-mac")};
#endif
}

std::string testModule() {
#if defined(_WIN32)
    // Made as every module file of the interface is, with the host's suffix.
    return (std::filesystem::path(buildDirectory()) / "modules" / "QuarnTestModule.p").string();
#else
    return moduleFile("QuarnTestModule");
#endif
}

std::string dataFile(const std::string& name) {
    return (std::filesystem::path(buildDirectory()) / "testdata" / name).string();
}

} // namespace quarn::test
