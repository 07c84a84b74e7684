// The module as a whole: loading and unloading, its descriptor and server table, and the
// activation of each server at every interface version and under every host program.
#include <array>
#include <cstring>
#include <set>

#include "host/panels/xpanel_service.h"
#include "host/validate/checks/check.h"
#include "host/validate/probes/subject.h"
#include "hostapi/lwmaster.h"
#include "hostapi/lwnode.h"
#include "hostapi/lwxpanel.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace quarn::host::validate {

namespace {

// A record of a version's size whose end lies against an inaccessible page: an activation that
// writes past what that version holds faults at once, with its step recorded.
class RecordAtPageEnd {
public:
    explicit RecordAtPageEnd(std::size_t size) : m_size(size) {
#ifdef _WIN32
        SYSTEM_INFO info;
        GetSystemInfo(&info);
        m_page = info.dwPageSize;
        m_base = static_cast<unsigned char*>(
            VirtualAlloc(nullptr, 2 * m_page, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
        DWORD previous = 0;
        if (m_base != nullptr) {
            VirtualProtect(m_base + m_page, m_page, PAGE_NOACCESS, &previous);
        }
#else
        m_page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
        void* pages =
            mmap(nullptr, 2 * m_page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        m_base = pages == MAP_FAILED ? nullptr : static_cast<unsigned char*>(pages);
        if (m_base != nullptr) {
            mprotect(m_base + m_page, m_page, PROT_NONE);
        }
#endif
    }
    ~RecordAtPageEnd() {
        if (m_base == nullptr) {
            return;
        }
#ifdef _WIN32
        VirtualFree(m_base, 0, MEM_RELEASE);
#else
        munmap(m_base, 2 * m_page);
#endif
    }
    RecordAtPageEnd(const RecordAtPageEnd&) = delete;
    RecordAtPageEnd& operator=(const RecordAtPageEnd&) = delete;

    // Null when the pages could not be had (or the record would not fit in one).
    unsigned char* record() const {
        return m_base != nullptr && m_size <= m_page ? m_base + m_page - m_size : nullptr;
    }

private:
    std::size_t m_size;
    std::size_t m_page = 0;
    unsigned char* m_base = nullptr;
};

// The size of a class's record at a version, where this host knows it: version 1 of the node
// handler lacks the flags callback; a later version only adds at the end, so the record of the
// version this host serves is all a module may fill.
std::size_t recordSize(const std::string& hostClass, int version) {
    if (hostClass == LW_NODE_HANDLER_CLASS) {
        return version <= 1 ? sizeof(LWNodeHandler1) : sizeof(LWNodeHandler);
    }
    if (hostClass == LWMASTER_HANDLER_CLASS) {
        return sizeof(LWMasterHandler);
    }
    if (isInterfaceClass(hostClass)) {
        return sizeof(LWInterface);
    }
    return 0;
}

constexpr unsigned char untouched = 0xCD;

std::vector<std::pair<std::string, std::string>> tableOf(const LoadedModule& module) {
    std::vector<std::pair<std::string, std::string>> table;
    for (const ServerInfo& server : module.servers()) {
        table.emplace_back(server.hostClass, server.name);
    }
    return table;
}

void loadRepeatedly(CheckRun& check) {
    const int rounds = check.scaled(3, 30);
    std::vector<std::pair<std::string, std::string>> first;
    for (int round = 0; round < rounds; ++round) {
        check.step("load, start-up, shut-down and unload, round " + std::to_string(round + 1));
        HostRun run(check.modulePath());
        const auto table = tableOf(run.module());
        if (round == 0) {
            first = table;
        } else if (table != first) {
            check.fail("the server table differs between loads (round " +
                       std::to_string(round + 1) + ")");
        }
        run.unload();
    }
}

bool printable(const std::string& text) {
    for (const char c : text) {
        if (static_cast<unsigned char>(c) < 0x20) {
            return false;
        }
    }
    return true;
}

void checkServerTable(CheckRun& check) {
    HostRun run(check.modulePath());
    const LoadedModule& module = run.module();
    const ModuleDescriptor& descriptor = module.descriptor();
    if (descriptor.startup == nullptr || descriptor.shutdown == nullptr) {
        check.fail("the descriptor lacks its start-up or shut-down function");
    }
    if (module.serverTable() == nullptr) {
        check.fail("the module's start-up answered null: such a module offers no servers");
    } else if (module.servers().empty()) {
        check.fail("the server table lists no server");
    }
    std::set<std::pair<std::string, std::string>> seen;
    for (const ServerInfo& server : module.servers()) {
        const std::string who = server.hostClass + " '" + server.name + "'";
        if (server.name.empty() || server.hostClass.empty()) {
            check.fail("a record has an empty class or server name (" + who + ")");
        }
        if (!printable(server.name) || !printable(server.hostClass)) {
            check.fail(who + ": a name holds control characters");
        }
        if (!seen.insert({server.hostClass, server.name}).second) {
            check.fail(who + " is listed twice");
        }
        if (server.activate == nullptr) {
            check.fail(who + " has no activation function");
        }
        for (const auto& [tag, text] : server.tags) {
            if (!printable(text)) {
                check.fail(who + ": tag " + std::to_string(tag) + " holds control characters");
            }
        }
        // An interface class shows a panel of an instance that its handler class makes.
        if (isInterfaceClass(server.hostClass)) {
            const std::string handler =
                server.hostClass.substr(0, server.hostClass.size() - 9) + "Handler";
            if (module.find(handler, server.name) == nullptr) {
                check.fail(who + " has no " + handler + " server of the same name");
            }
        }
    }
}

// The local record a host hands an activation of the class: real tables where the class has
// them, every byte the module may write set to a marker so that a change is seen.
struct ActivationRecord {
    std::array<unsigned char, 512> bytes;
    LWInstanceFuncs inst;
    LWItemFuncs item;
    LWRenderFuncs rend;

    ActivationRecord() { mark(); }
    void mark() {
        std::memset(bytes.data(), untouched, bytes.size());
        std::memset(&inst, untouched, sizeof inst);
        std::memset(&item, untouched, sizeof item);
        std::memset(&rend, untouched, sizeof rend);
    }
    // Lays the table pointers the class's record starts with into the bytes.
    void lay(const std::string& hostClass, LWInstance instance) {
        void* pointers[3] = {&inst, &item, &rend};
        if (isInterfaceClass(hostClass)) {
            std::memcpy(bytes.data(), &instance, sizeof instance);
            return;
        }
        const int count = hostClass == LW_NODE_HANDLER_CLASS ? 3 : 2;
        std::memcpy(bytes.data(), pointers, sizeof(void*) * static_cast<std::size_t>(count));
        if (hostClass != LW_NODE_HANDLER_CLASS && hostClass != LWMASTER_HANDLER_CLASS) {
            // Unknown layout past the tables: null, as the host leaves what it does not offer.
            std::memset(bytes.data() + 2 * sizeof(void*), 0, bytes.size() - 2 * sizeof(void*));
        }
    }
    std::array<unsigned char,
               512 + sizeof(LWInstanceFuncs) + sizeof(LWItemFuncs) + sizeof(LWRenderFuncs)>
    snapshot() const {
        std::array<unsigned char,
                   512 + sizeof(LWInstanceFuncs) + sizeof(LWItemFuncs) + sizeof(LWRenderFuncs)>
            all{};
        unsigned char* at = all.data();
        std::memcpy(at, bytes.data(), bytes.size());
        at += bytes.size();
        std::memcpy(at, &inst, sizeof inst);
        at += sizeof inst;
        std::memcpy(at, &item, sizeof item);
        at += sizeof item;
        std::memcpy(at, &rend, sizeof rend);
        return all;
    }
};

void activateAtEveryVersion(CheckRun& check, HostRun& run, const std::string& hostClass) {
    const std::string& name = check.server().name;
    LWInstance instance = nullptr;
    std::unique_ptr<Instance> owner;
    const bool isInterface = isInterfaceClass(hostClass);
    if (isInterface) {
        // The interface shows an instance: a real one, as the host hands it.
        owner = needInstance(run, check.server());
        instance = owner->handle();
    }
    bool accepted = false;
    for (int version = 0; version <= 10; ++version) {
        check.step(hostClass + " activation at version " + std::to_string(version));
        ActivationRecord record;
        record.lay(hostClass, instance);
        const auto before = record.snapshot();
        const int result = run.module().activate(hostClass, name, version, record.bytes.data());
        const std::string at = hostClass + " at version " + std::to_string(version);
        if (result == LW_ACTIVATE_OK) {
            accepted = true;
            if (const std::size_t size = recordSize(hostClass, version); size > 0) {
                // Again, in a record no larger than the version's: nothing written past it.
                check.step(at + ", the record of " + std::to_string(size) +
                           " bytes ending against an inaccessible page (a write past it ends the "
                           "check here)");
                const RecordAtPageEnd guarded(size);
                if (unsigned char* bytes = guarded.record()) {
                    ActivationRecord fresh;
                    fresh.lay(hostClass, instance);
                    std::memcpy(bytes, fresh.bytes.data(), size);
                    // A panel it makes here is the host's to destroy with the run.
                    run.module().activate(hostClass, name, version, bytes);
                }
            }
            // A host that wants none of a table hands its pointer null (hostapi/lwnode.h,
            // lwmaster.h): each in turn.
            static const char* const tables[] = {"instance", "item", "render"};
            const int tableCount = hostClass == LW_NODE_HANDLER_CLASS    ? 3
                                   : hostClass == LWMASTER_HANDLER_CLASS ? 2
                                                                         : 0;
            for (int table = 0; table < tableCount; ++table) {
                check.step(at + " with its " + tables[table] +
                           " table null (the host wants none of it)");
                ActivationRecord absent;
                absent.lay(hostClass, instance);
                std::memset(absent.bytes.data() + sizeof(void*) * static_cast<std::size_t>(table),
                            0, sizeof(void*));
                const int again =
                    run.module().activate(hostClass, name, version, absent.bytes.data());
                if (again != LW_ACTIVATE_OK && again != LW_ACTIVATE_FAILED) {
                    check.fail(at + " with its " + tables[table] + " table null answered " +
                               std::to_string(again) + ", which is neither 0 nor 4");
                }
            }
            if (isInterface) {
                LWXPanelID panel = nullptr;
                std::memcpy(&panel, record.bytes.data() + sizeof(void*), sizeof panel);
                if (panel != nullptr && run.host().xpanels().find(panel) != nullptr) {
                    run.host().xpanels().destroy(panel);
                }
            }
        } else if (result == LW_ACTIVATE_BADVERSION) {
            const auto after = record.snapshot();
            for (std::size_t i = 0; i < after.size(); ++i) {
                if (after[i] != before[i]) {
                    check.fail(at +
                               " was refused (code 1) but the activation changed the host's record "
                               "(byte " +
                               std::to_string(i) + ")");
                    break;
                }
            }
        } else if (result != LW_ACTIVATE_FAILED) {
            check.fail(at + " answered " + std::to_string(result) +
                       ", which is none of 0, 1 and 4");
        }
    }
    if (!accepted) {
        check.fail(hostClass + " accepts no interface version from 0 to 10");
    }
}

void activateEverywhere(CheckRun& check) {
    {
        HostRun run(check.modulePath());
        for (const std::string& hostClass : check.server().classes) {
            activateAtEveryVersion(check, run, hostClass);
        }
    }
    // Every host program the system word can name: the modeller, Layout, and the rest.
    std::vector<std::uint32_t> programs = {0, 1, 2};
    if (check.level() >= 5) {
        for (std::uint32_t program = 3; program < 16; ++program) {
            programs.push_back(program);
        }
    } else {
        programs.push_back(static_cast<std::uint32_t>(check.random().between(3, 15)));
    }
    for (const std::uint32_t program : programs) {
        if (check.server().handlerClass().empty()) {
            break;
        }
        char word[16];
        std::snprintf(word, sizeof word, "0x%08X", program << 28);
        check.step(std::string("a life under system word ") + word);
        HostIdentity identity;
        identity.program = static_cast<Program>(program);
        HostRun run(check.modulePath(), identity);
        std::unique_ptr<Instance> instance;
        try {
            instance = makeInstance(run, check.server());
        } catch (const CreationFailed& refusal) {
            // Refusing a host program is the server's right, if it says why.
            if (refusedSilently(refusal)) {
                check.fail(std::string("under system word ") + word +
                           " creation was refused without a message");
            }
            continue;
        }
        exercise(check, run, *instance);
        instance.reset();
        run.unload();
    }
}

// A host identity as findings name it: "version 10.0 (Layout)".
std::string identityName(const HostIdentity& identity) {
    static const char* const programs[] = {"Layout", "the modeller", "a render node"};
    const auto program = static_cast<std::uint32_t>(identity.program);
    return "version " + std::to_string(identity.major) + "." + std::to_string(identity.minor) +
           " (" +
           (program < 3 ? std::string(programs[program])
                        : "host program " + std::to_string(program)) +
           ")";
}

// The host versions tried, oldest first: every version at level 10; below, each major version at
// its first and last minor, the default host's, and random ones.
std::vector<std::pair<unsigned, unsigned>> versionsToTry(CheckRun& check) {
    std::set<std::pair<unsigned, unsigned>> versions;
    const HostIdentity standard;
    versions.insert({standard.major, standard.minor});
    for (unsigned major = 0; major < 16; ++major) {
        versions.insert({major, 0});
        versions.insert({major, 15});
    }
    const int extra = check.level() >= 10 ? 0 : check.scaled(4, 64);
    for (int i = 0; i < extra; ++i) {
        versions.insert({static_cast<unsigned>(check.random().between(0, 15)),
                         static_cast<unsigned>(check.random().between(0, 15))});
    }
    if (check.level() >= 10) {
        for (unsigned major = 0; major < 16; ++major) {
            for (unsigned minor = 0; minor < 16; ++minor) {
                versions.insert({major, minor});
            }
        }
    }
    return {versions.begin(), versions.end()};
}

// From the oldest host version the server lives under, it lives under every later one, in each
// host program tried: a host newer than the one a module was written for is still its host.
void liveUnderLaterVersions(CheckRun& check) {
    if (check.server().handlerClass().empty()) {
        throw NotApplicable("the server makes no instances");
    }
    std::vector<Program> programs = {Program::Layout, Program::Modeller, Program::RenderNode};
    if (check.level() < 5) {
        programs.resize(1);
    }
    const auto versions = versionsToTry(check);
    for (const Program program : programs) {
        std::string oldest;
        for (const auto& [major, minor] : versions) {
            HostIdentity identity;
            identity.major = major;
            identity.minor = minor;
            identity.program = program;
            const std::string under = identityName(identity);
            check.step("a life under host " + under);
            HostRun run(check.modulePath(), identity);
            std::unique_ptr<Instance> instance;
            try {
                instance = makeInstance(run, check.server());
            } catch (const CreationFailed& refusal) {
                if (!oldest.empty()) {
                    check.fail("lives under host " + oldest +
                               " but refuses creation under the later " + under + ": " +
                               refusal.what());
                    break;
                }
                // Older than the server needs: refusing is its right, if it says why.
                if (refusedSilently(refusal)) {
                    check.fail("under host " + under + " creation was refused without a message");
                }
                continue;
            }
            if (oldest.empty()) {
                oldest = under;
            }
            exercise(check, run, *instance);
            instance.reset();
            run.unload();
        }
    }
}

bool always(const ServerClasses&) {
    return true;
}

} // namespace

std::vector<Check> moduleChecks() {
    return {
        {"module.load", Family::Module, 1,
         "the module loads, starts, shuts down and unloads again and again, with the same server "
         "table",
         always, loadRepeatedly, true},
        {"module.server-table", Family::Module, 1,
         "the descriptor and server table are well formed: names, tags, activations, each "
         "interface with its handler",
         always, checkServerTable, true},
        {"module.activation", Family::Module, 2,
         "each class of the server activates at versions 0 to 10, a refusal leaves the host's "
         "record untouched, a record whose tables the host wants none of (null) is taken, "
         "and the server lives under every host program",
         always, activateEverywhere},
        {"module.host-versions", Family::Module, 2,
         "from the oldest host version the server lives under, it lives under every later one the "
         "host identity can report (0.0 to 15.15)",
         always, liveUnderLaterVersions},
    };
}

} // namespace quarn::host::validate
