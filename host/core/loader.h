// Loads a module file the way the host does: checks its descriptor, starts it, reads its
// server table, activates its servers, and shuts it down and unloads it at the end.
#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "hostapi/lwmodule.h"

namespace quarn::host {

class DynamicLibrary;

// A file the host refuses, with the file's name and the fault in the message.
class LoadError : public std::runtime_error {
public:
    LoadError(const std::string& path, const std::string& fault);
};

// One record of a module's server table, with its tags read.
struct ServerInfo {
    std::string hostClass;
    std::string name;
    std::string userName;
    std::string commandGroup;
    std::string nodeGroup;
    std::string description;
    ActivateFunc* activate = nullptr;
    std::vector<std::pair<std::uint32_t, std::string>> tags;
};

class LoadedModule {
public:
    // Machine codes of the modules this host runs. Both flavours run natively here.
    static constexpr std::uint32_t acceptedMachines[] = {LW_MACHINE_WIN64, LW_MACHINE_MACOSX_I386};

    // Throws LoadError for a file that is not a module this host can run. lookup is the
    // global lookup every activation is handed.
    LoadedModule(const std::string& path, GlobalFunc* lookup);
    // Shuts the module down and unloads it.
    ~LoadedModule();
    LoadedModule(const LoadedModule&) = delete;
    LoadedModule& operator=(const LoadedModule&) = delete;

    const std::string& path() const { return m_path; }
    const ModuleDescriptor& descriptor() const { return *m_descriptor; }
    const std::vector<ServerInfo>& servers() const { return m_servers; }
    // What start-up returned, handed back to shut-down.
    void* serverTable() const { return m_startupResult; }

    // Any other symbol the file exports, or null.
    void* symbol(const char* name) const;

    // The server of that class and name, or null.
    const ServerInfo* find(const std::string& hostClass, const std::string& name) const;

    // Calls the server's activation with the global lookup the module was loaded with; throws
    // std::out_of_range for a server the module does not have.
    int activate(const std::string& hostClass, const std::string& name, int version, void* local,
                 void* serverData = nullptr) const;

private:
    void readServerTable();

    std::string m_path;
    GlobalFunc* m_lookup;
    std::unique_ptr<DynamicLibrary> m_library;
    ModuleDescriptor* m_descriptor = nullptr;
    void* m_startupResult = nullptr;
    std::vector<ServerInfo> m_servers;
};

} // namespace quarn::host
