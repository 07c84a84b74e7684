// Masters: every event a host may send, with random and null data, a flood of commands, and
// the files a master keeps left readable and whole for the next run.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "host/masters/master_service.h"
#include "host/validate/checks/check.h"
#include "host/validate/probes/event_pages.h"
#include "host/validate/probes/lane_watch.h"
#include "host/validate/probes/subject.h"
#include "hostapi/lwmaster.h"
#include "hostapi/lwscene.h"

namespace quarn::host::validate {

namespace {

bool isMaster(const ServerClasses& server) {
    return server.has(LWMASTER_HANDLER_CLASS);
}

std::string randomCommand(Random& random) {
    static const char* const words[] = {"AddNull",      "LoadScene", "SaveScene",
                                        "Render",       "MoveTool",  "ToggleBoundingBoxThreshold",
                                        "GoToFrame 12", "Undo",      "ItemProperties"};
    switch (random.between(0, 5)) {
    case 0:
        return "";
    case 1:
        return std::string(static_cast<std::size_t>(random.between(1000, 9000)), 'C');
    case 2: {
        std::string odd;
        const auto length = random.between(1, 40);
        for (std::int64_t i = 0; i < length; ++i) {
            odd += static_cast<char>(random.between(1, 255));
        }
        return odd;
    }
    case 3:
        return "Command\twith\ttabs\nand a line end";
    default:
        return random.pick(words);
    }
}

// How the events' data is made: as a host sends it, or anything a careless host might pass.
enum class EventData { AsHostSends, Hostile };

const int knownEvents[] = {LWEVENT_COMMAND,      LWEVENT_FRAME_RENDER_START, LWEVENT_FRAME_RENDERED,
                           LWEVENT_RENDER_START, LWEVENT_RENDER_DONE,        LWEVENT_SCENE_LOADED,
                           LWEVENT_SCENE_SAVED};

// The data a host sends with the event: a command line, a scene file's name, the frame number
// in the pointer itself, or nothing.
void* dataAsHostSends(Random& random, int code, std::string& text) {
    switch (code) {
    case LWEVENT_COMMAND:
        return text.data();
    case LWEVENT_SCENE_LOADED:
    case LWEVENT_SCENE_SAVED:
        text = "Scenes/validate_" + std::to_string(random.between(0, 999)) + ".lws";
        return text.data();
    case LWEVENT_FRAME_RENDERED:
        return reinterpret_cast<void*>(static_cast<std::intptr_t>(random.between(0, 100000)));
    default:
        return nullptr;
    }
}

void* hostileData(Random& random, int code, std::string& text) {
    switch (random.between(0, 2)) {
    case 0:
        return nullptr;
    case 1:
        return text.data();
    default:
        return code == LWEVENT_FRAME_RENDERED
                   ? reinterpret_cast<void*>(static_cast<std::intptr_t>(random.between(-5, 100000)))
                   : text.data();
    }
}

int hostileCode(Random& random) {
    switch (random.between(0, 3)) {
    case 0:
        return static_cast<int>(random.between(LWEVENT_NOTIFY_FIRST, LWEVENT_NOTIFY_LAST));
    case 1:
        return static_cast<int>(random.next());
    case 2:
        return static_cast<int>(random.between(-2, 300));
    default:
        return random.pick(knownEvents);
    }
}

void deliverEvents(CheckRun& check, MasterInstance& master, int count, EventData kind) {
    Random& random = check.random();
    for (int i = 0; i < count; ++i) {
        const int code =
            kind == EventData::Hostile ? hostileCode(random) : random.pick(knownEvents);
        if (!master.wants(code)) {
            continue;
        }
        std::string text = randomCommand(random);
        void* data = kind == EventData::Hostile ? hostileData(random, code, text)
                                                : dataAsHostSends(random, code, text);
        check.step("event " + std::to_string(code) +
                   (data == nullptr ? " with null data" : " with data"));
        master.deliver(code, data, nullptr);
    }
}

// "Directory Info" of a host that knows no kind of folder: null for every one (hostapi/lwscene.h).
const char* noDirectory(const char*) {
    return nullptr;
}

// A life under a host whose directory look-up answers null for every kind: events as a host
// sends them, and the master's destruction, where a master writes what it keeps.
void eventsWithoutFolders(CheckRun& check) {
    HostRun run(check.modulePath());
    LWDirInfoFunc* const lookup = &noDirectory;
    run.host().globals().offer(LWDIRINFO_GLOBAL,
                               [lookup] { return reinterpret_cast<void*>(lookup); });
    check.step("a life under a host whose \"Directory Info\" answers null for every kind");
    std::unique_ptr<Instance> instance;
    try {
        instance = makeInstance(run, check.server());
    } catch (const CreationFailed& refusal) {
        if (refusedSilently(refusal)) {
            check.fail("without the host's folders, creation was refused without a message");
        }
        return;
    }
    exercise(check, run, *instance);
    deliverEvents(check, *instance->master(), check.scaled(20, 200), EventData::AsHostSends);
    check.step("the master destroyed, without the host's folders");
    instance.reset();
    run.unload();
}

void events(CheckRun& check) {
    eventsWithoutFolders(check);
    HostRun run(check.modulePath());
    auto instance = needInstance(run, check.server());
    MasterInstance& master = *instance->master();
    check.step("every notification with null data");
    for (int code = LWEVENT_NOTIFY_FIRST; code <= LWEVENT_NOTIFY_LAST; ++code) {
        if (master.wants(code)) {
            master.deliver(code, nullptr, nullptr);
        }
    }
    master.deliver(LWEVENT_COMMAND, nullptr, nullptr);
    deliverEvents(check, master, check.scaled(200, 5000), EventData::Hostile);
    check.step("a flood of commands");
    const int flood = check.scaled(2000, 100000);
    for (int i = 0; i < flood; ++i) {
        std::string command = randomCommand(check.random());
        master.deliver(LWEVENT_COMMAND, command.data(), nullptr);
    }
    instance.reset();
    run.unload();
}

// Events as a host sends them, each one's data in pages that become inaccessible once it
// returns: a master that keeps the data's pointer and reads it later (at the next event, at
// its destruction) ends the child with a finding that names the event.
void eventDataLifetime(CheckRun& check) {
    const int count = check.scaled(300, 3000);
    // Declared first, so that the pages stay reserved until the module is gone.
    EventPages pages(static_cast<std::size_t>(count));
    HostRun run(check.modulePath());
    auto instance = needInstance(run, check.server());
    MasterInstance& master = *instance->master();
    Random& random = check.random();
    int delivered = 0;
    for (int i = 0; i < count; ++i) {
        const int code = random.pick(knownEvents);
        if (!master.wants(code)) {
            continue;
        }
        ++delivered;
        std::string text = randomCommand(random);
        void* data = dataAsHostSends(random, code, text);
        if (data == text.data()) {
            data = pages.text(text, code);
        }
        const std::string what = "event " + std::to_string(delivered) + " (code " +
                                 std::to_string(code) + ") was delivered";
        check.step(what);
        pages.during(what);
        master.deliver(code, data, nullptr);
        pages.retire();
    }
    check.step("the master destroyed and the module unloaded");
    pages.during("the master was destroyed and the module unloaded");
    instance.reset();
    run.unload();
}

// Every file below the folder, with its bytes.
std::map<std::string, std::string> filesBelow(CheckRun& check,
                                              const std::filesystem::path& folder) {
    std::map<std::string, std::string> files;
    std::error_code error;
    for (auto it = std::filesystem::recursive_directory_iterator(folder, error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
        if (!it->is_regular_file()) {
            continue;
        }
        std::ifstream file(it->path(), std::ios::binary);
        if (!file) {
            check.fail("the master left '" + it->path().filename().string() +
                       "', which cannot be read");
            continue;
        }
        std::ostringstream bytes;
        bytes << file.rdbuf();
        files[std::filesystem::relative(it->path(), folder).generic_string()] = bytes.str();
    }
    return files;
}

void keptFiles(CheckRun& check) {
    // Two runs of the host over the same folders: what the first keeps, the second reads.
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    const std::filesystem::path root =
        std::filesystem::temp_directory_path() / ("quarn-validate-" + std::to_string(stamp) + "-" +
                                                  std::to_string(check.random().next() % 100000));
    auto directories = [&root] {
        Directories folders;
        for (const std::string& kind : Directories::kinds()) {
            const auto path = root / kind;
            std::filesystem::create_directories(path);
            folders.set(kind, path.string());
        }
        return folders;
    };
    struct Cleanup {
        std::filesystem::path root;
        ~Cleanup() {
            std::error_code ignored;
            std::filesystem::remove_all(root, ignored);
        }
    } cleanup{root};

    std::map<std::string, std::string> kept;
    const int runs = check.scaled(2, 6);
    for (int round = 0; round < runs; ++round) {
        check.step("a host run keeping its files, round " + std::to_string(round + 1));
        HostRun run(check.modulePath());
        run.host().setDirectories(directories());
        run.host().messages().clear();
        {
            auto instance = needInstance(run, check.server());
            // Events as a host sends them: how a master copes with hostile ones is the events
            // check's to say, not this one's.
            deliverEvents(check, *instance->master(), check.scaled(100, 2000),
                          EventData::AsHostSends);
            exercise(check, run, *instance);
        }
        if (round > 0) {
            for (const Message& message : run.host().messages().errors()) {
                check.fail("reading what the last run kept, the master reported: " + message.first +
                           " " + message.second);
            }
        }
        run.unload();
        kept = filesBelow(check, root);
    }
    // One more run whose every file write fails, as on a full disk: what the master kept
    // before must still be whole.
    if (!kept.empty()) {
        check.step("a host run whose file writes fail");
        HostRun run(check.modulePath());
        run.host().setDirectories(directories());
        // Where the system cannot make writes fail, the run still writes what a master keeps
        // at its end, which is no cut file: nothing is compared then.
        bool writesFailed = false;
        {
            auto instance = needInstance(run, check.server());
            const FailingFileWrites failing;
            if (failing.active()) {
                deliverEvents(check, *instance->master(), check.scaled(20, 200),
                              EventData::AsHostSends);
                // Random events may hold no command at all, and a master that heard nothing
                // new may write nothing: commands make sure it has something to keep.
                for (int i = 0; i < check.scaled(20, 200); ++i) {
                    std::string command = randomCommand(check.random());
                    instance->master()->deliver(LWEVENT_COMMAND, command.data(), nullptr);
                }
                instance.reset();
                writesFailed = true;
            }
        }
        run.unload();
        const std::map<std::string, std::string> after = filesBelow(check, root);
        if (writesFailed) {
            for (const auto& [name, bytes] : kept) {
                const auto found = after.find(name);
                if (found == after.end()) {
                    check.fail("a write that failed (a full disk) lost the file '" + name +
                               "' the master kept");
                } else if (found->second != bytes) {
                    check.fail("a write that failed (a full disk) cut the file '" + name +
                               "' the master kept: " + std::to_string(bytes.size()) +
                               " bytes before, " + std::to_string(found->second.size()) +
                               " after; write a new file beside it and rename it into place");
                }
            }
        }
        kept = after;
    }
    for (const auto& [name, bytes] : kept) {
        const auto base = std::filesystem::path(name).filename().string();
        if (base.find(".tmp") != std::string::npos || base.find('~') != std::string::npos) {
            check.fail("the master left a scratch file '" + name + "' behind");
        }
    }
}

} // namespace

std::vector<Check> masterChecks() {
    return {
        {"masters.events", Family::Masters, 1,
         "random event codes with random and null data, and a flood of commands, are taken; a "
         "host whose directory look-up answers null for every kind is lived under",
         isMaster, events},
        {"masters.event-data", Family::Masters, 1,
         "the data of an event (a command's text, a scene's file name) is read only while its "
         "event is delivered: each lies in pages of its own, made inaccessible once it returns",
         isMaster, eventDataLifetime},
        {"masters.files", Family::Masters, 2,
         "the files a master keeps are readable and whole after each run, the next run reads them "
         "without complaint, "
         "and no scratch file stays behind",
         isMaster, keptFiles},
    };
}

} // namespace quarn::host::validate
