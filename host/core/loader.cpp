#include "host/core/loader.h"

#include <algorithm>
#include <cstdio>

#include "host/core/dynamic_library.h"
#include "host/core/hex_word.h"
#include "host/core/memcheck.h"

namespace quarn::host {

namespace {

// Walking a table that never ends would hang the host; no real module has this many.
constexpr std::size_t maxServers = 4096;
constexpr std::size_t maxTags = 256;

} // namespace

LoadError::LoadError(const std::string& path, const std::string& fault)
    : std::runtime_error("cannot load module '" + path + "': " + fault) {}

LoadedModule::LoadedModule(const std::string& path, GlobalFunc* lookup)
    : m_path(path), m_lookup(lookup), m_library(std::make_unique<DynamicLibrary>(path)) {
    m_descriptor = static_cast<ModuleDescriptor*>(m_library->symbol(LW_MODULE_DESCRIPTOR_SYMBOL));
    if (m_descriptor == nullptr) {
        throw LoadError(path, "it exports no module descriptor (_mod_descrip)");
    }
    if (m_descriptor->sysSync != LW_MODULE_SYNC) {
        throw LoadError(path, "the descriptor's synchronisation word is " +
                                  hexWord(m_descriptor->sysSync) + ", not " +
                                  hexWord(LW_MODULE_SYNC));
    }
    if (m_descriptor->sysVersion != LW_MODULE_VERSION) {
        throw LoadError(path, "the descriptor's interface version is " +
                                  std::to_string(m_descriptor->sysVersion) + ", not " +
                                  std::to_string(LW_MODULE_VERSION));
    }
    if (std::find(std::begin(acceptedMachines), std::end(acceptedMachines),
                  m_descriptor->sysMachine) == std::end(acceptedMachines)) {
        throw LoadError(path, "machine code " + hexWord(m_descriptor->sysMachine) +
                                  " is not one this host runs (" + hexWord(acceptedMachines[0]) +
                                  " or " + hexWord(acceptedMachines[1]) + ")");
    }
    if (m_descriptor->startup == nullptr || m_descriptor->shutdown == nullptr) {
        throw LoadError(path, "the descriptor has no start-up or shut-down function");
    }
    m_startupResult = m_descriptor->startup();
    if (m_startupResult == nullptr) {
        // A start-up that answers null refused to start: the module offers no servers.
        return;
    }
    try {
        readServerTable();
    } catch (...) {
        m_descriptor->shutdown(m_startupResult);
        throw;
    }
}

LoadedModule::~LoadedModule() {
    m_descriptor->shutdown(m_startupResult);
}

void LoadedModule::readServerTable() {
    const ServerRecord* record = m_descriptor->serverDefs;
    if (record == nullptr) {
        return;
    }
    for (std::size_t index = 0; record->className != nullptr || record->name != nullptr ||
                                record->activate != nullptr || record->tagInfo != nullptr;
         ++record, ++index) {
        if (index == maxServers) {
            throw LoadError(m_path, "its server table has no closing record within " +
                                        std::to_string(maxServers) + " records");
        }
        if (record->className == nullptr || record->name == nullptr ||
            record->activate == nullptr) {
            throw LoadError(m_path, "server record " + std::to_string(index + 1) +
                                        " lacks a class, a name or an activation function");
        }
        // Under Valgrind: names and tags the module built from memory it never wrote.
        const std::string place = "server record " + std::to_string(index + 1);
        memcheck::checkText(record->className, [&] { return "the class of " + place; });
        memcheck::checkText(record->name, [&] { return "the name of " + place; });
        ServerInfo info;
        info.hostClass = record->className;
        info.name = record->name;
        info.activate = record->activate;
        for (const ServerTagInfo* tag = record->tagInfo; tag != nullptr && tag->string != nullptr;
             ++tag) {
            if (info.tags.size() == maxTags) {
                throw LoadError(m_path, "the tag list of server '" + info.name + "' has no end");
            }
            memcheck::checkText(tag->string, [&] {
                return "tag " + std::to_string(info.tags.size() + 1) + " of " + place;
            });
            info.tags.emplace_back(tag->tag, tag->string);
            switch (tag->tag & 0xFFFF0000u) {
            case LW_TAG_USERNAME:
                info.userName = tag->string;
                break;
            case LW_TAG_COMMANDGROUP:
                info.commandGroup = tag->string;
                break;
            case LW_TAG_DESCRIPTION:
                info.description = tag->string;
                break;
            case LW_TAG_NODEGROUP:
                info.nodeGroup = tag->string;
                break;
            default:
                break;
            }
        }
        m_servers.push_back(std::move(info));
    }
}

void* LoadedModule::symbol(const char* name) const {
    return m_library->symbol(name);
}

const ServerInfo* LoadedModule::find(const std::string& hostClass, const std::string& name) const {
    for (const ServerInfo& server : m_servers) {
        if (server.hostClass == hostClass && server.name == name) {
            return &server;
        }
    }
    return nullptr;
}

int LoadedModule::activate(const std::string& hostClass, const std::string& name, int version,
                           void* local, void* serverData) const {
    const ServerInfo* server = find(hostClass, name);
    if (server == nullptr) {
        throw std::out_of_range("module '" + m_path + "' has no " + hostClass + " server '" + name +
                                "'");
    }
    return server->activate(version, m_lookup, local, serverData);
}

} // namespace quarn::host
