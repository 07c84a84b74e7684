// Instances: made and destroyed again and again, copied, described, and told of items and
// their renumbering.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "host/validate/checks/check.h"
#include "host/validate/probes/behaviour.h"
#include "host/validate/probes/heap_in_use.h"
#include "host/validate/probes/memcheck_findings.h"
#include "host/validate/probes/panel_play.h"
#include "host/validate/probes/subject.h"
#include "host/validate/probes/watched_io.h"
#include "hostapi/lwscene.h"

namespace quarn::host::validate {

namespace {

std::string describeOnce(Instance& instance) {
    if (instance.funcs().descln == nullptr) {
        return "(no description function)";
    }
    const char* line = checkedDescription(instance.funcs().descln(instance.handle()));
    return line != nullptr ? std::string(line, ::strnlen(line, 4096)) : "(null)";
}

// Blocks of the sizes small objects take, filled with a marker and held while alive: memory
// just freed is handed out again and overwritten, so that a copy still reading its destroyed
// source's memory reads the marker.
class FreedMemoryReused {
public:
    FreedMemoryReused() {
        for (std::size_t size = 8; size <= 4096; size *= 2) {
            for (int i = 0; i < 64; ++i) {
                auto block = std::make_unique<unsigned char[]>(size);
                std::memset(block.get(), 0xDB, size);
                m_blocks.push_back(std::move(block));
            }
        }
    }

private:
    std::vector<std::unique_ptr<unsigned char[]>> m_blocks;
};

void lifeCycle(CheckRun& check) {
    HostRun run(check.modulePath());
    const int rounds = check.scaled(3, 50);
    for (int round = 0; round < rounds; ++round) {
        check.step("create and destroy, round " + std::to_string(round + 1));
        std::unique_ptr<Instance> instance;
        try {
            instance = makeInstance(run, check.server());
        } catch (const CreationFailed& refusal) {
            check.fail(std::string("creation was refused: ") + refusal.what());
            return;
        }
        checkDescription(check, *instance);
        const std::string first = describeOnce(*instance);
        if (describeOnce(*instance) != first) {
            check.fail("the description line changes between two calls with nothing changed");
        }
    }
    // Several alive at once, destroyed in a random order.
    check.step("several instances alive at once");
    std::vector<std::unique_ptr<Instance>> alive;
    const int count = check.scaled(3, 16);
    for (int i = 0; i < count; ++i) {
        alive.push_back(makeInstance(run, check.server()));
    }
    // The line the first answered holds while the others are changed and described: the host
    // shows it later, beside theirs.
    check.step("the first instance's description line kept while the others are used");
    const char* line = alive.front()->funcs().descln != nullptr
                           ? alive.front()->funcs().descln(alive.front()->handle())
                           : nullptr;
    const std::string kept = line != nullptr ? std::string(line, ::strnlen(line, 4096)) : "";
    for (std::size_t i = 1; i < alive.size(); ++i) {
        randomiseSettings(check, run, *alive[i]);
        describeOnce(*alive[i]);
        if (ModuleNode* node = alive[i]->node()) {
            renderOnce(check, *node, LW_RENDER_MODE_FINAL);
        }
    }
    if (line != nullptr && std::string(line, ::strnlen(line, 4096)) != kept) {
        check.fail("the description line an instance answered changed when other instances "
                   "were changed and described (\"" +
                   kept + "\", then \"" + std::string(line, ::strnlen(line, 4096)) +
                   "\"): the line must stay as it was until the next call on the same instance");
    }
    while (!alive.empty()) {
        const auto at = static_cast<std::size_t>(
            check.random().between(0, static_cast<std::int64_t>(alive.size()) - 1));
        alive.erase(alive.begin() + static_cast<std::ptrdiff_t>(at));
    }
    run.unload();
}

// Lives of the server, each made, exercised and destroyed, counted against the memory in use:
// what stays after many lives and not after a few is what each life leaves behind.
void leaksPerInstance(CheckRun& check) {
    if (!heapInUse()) {
        throw NotApplicable("this system offers no count of the memory in use");
    }
    HostRun run(check.modulePath());
    auto life = [&check, &run] {
        auto instance = needInstance(run, check.server());
        exercise(check, run, *instance);
        instance.reset();
        // What the host made or noted for the life (the constants that fed a node's inputs,
        // messages, the instance updates asked for) goes too: only what the module keeps counts.
        run.host().nodes().clear();
        run.host().messages().clear();
        run.host().instanceUpdates().clear();
    };
    // The first lives may fill what stays for the module's life (caches, pools, globals).
    check.step("lives before counting");
    for (int i = 0; i < 3; ++i) {
        life();
    }
    const int lives = check.scaled(8, 64);
    const std::size_t before = *heapInUse();
    for (int i = 0; i < lives; ++i) {
        check.step("a counted life, " + std::to_string(i + 1) + " of " + std::to_string(lives));
        life();
    }
    const std::size_t after = *heapInUse();
    const double perLife =
        after > before ? static_cast<double>(after - before) / static_cast<double>(lives) : 0.0;
    check.figure("memory left in use per instance", perLife, "bytes");
    if (perLife > check.budgets().leakBytesPerInstance) {
        check.fail("each instance's life leaves " + std::to_string(std::lround(perLife)) +
                   " bytes in use (" + std::to_string(after - before) + " bytes after " +
                   std::to_string(lives) + " lives; the budget is " +
                   std::to_string(std::lround(check.budgets().leakBytesPerInstance)) +
                   " bytes): memory made for an instance and never freed");
    }
    run.unload();
}

void copyOnto(CheckRun& check) {
    HostRun run(check.modulePath());
    const int rounds = check.scaled(2, 20);
    for (int round = 0; round < rounds; ++round) {
        check.step("a source with random settings, round " + std::to_string(round + 1));
        auto source = needInstance(run, check.server());
        if (source->funcs().copy == nullptr) {
            throw NotApplicable("the server has no copy function");
        }
        randomiseSettings(check, run, *source);
        const Saved original = saveWatched(source->funcs(), source->handle(), io::Form::Object);
        auto copy = makeInstance(run, check.server());
        check.step("copy onto a fresh instance");
        if (const LWError error = copy->funcs().copy(copy->handle(), source->handle())) {
            check.fail(std::string("copy answered: ") +
                       (error[0] != '\0' ? error : "(an empty error text)"));
            continue;
        }
        check.step("the copy and its source evaluated alike");
        const BehaviourSample sample(check.random(), *source, check.scaled(4, 16));
        if (const std::string difference = sample.difference(run, *source, *copy);
            !difference.empty()) {
            check.fail("the copy behaves otherwise than its source (round " +
                       std::to_string(round + 1) + "): " + difference + " (source, copy)");
        }
        const std::string described = describeOnce(*copy);
        check.step("the source destroyed first and its memory reused, then the copy used");
        source.reset();
        const FreedMemoryReused reused;
        if (describeOnce(*copy) != described) {
            check.fail("the copy's description changed when its source was destroyed and its "
                       "memory reused: the copy shares memory with its source (round " +
                       std::to_string(round + 1) + ")");
        }
        const Saved copied = saveWatched(copy->funcs(), copy->handle(), io::Form::Object);
        if (copied.bytes != original.bytes) {
            check.fail("the copy saves other settings than its source did (round " +
                       std::to_string(round + 1) + ")");
        }
        exercise(check, run, *copy);
    }
    run.unload();
}

// An item ID that no scene holds: the host's IDs are pointer-sized words.
LWItemID randomId(Random& random) {
    return reinterpret_cast<LWItemID>(static_cast<std::uintptr_t>(random.next() | 1u));
}

// Reads the item list, bounded: a list that is not closed within reason is a finding.
std::vector<LWItemID> usedItems(CheckRun& check, const Instance& instance) {
    std::vector<LWItemID> items;
    const LWItemID* list = instance.items()->useItems(instance.handle());
    if (list == nullptr) {
        return items;
    }
    for (std::size_t i = 0; list[i] != nullptr; ++i) {
        if (i >= 100000) {
            check.fail("the list of used items is not closed within 100000 entries");
            break;
        }
        items.push_back(list[i]);
    }
    return items;
}

// A node that declares no item table keeps no item: the same scene with its items renumbered
// evaluates alike.
void itemsKeptUndeclared(CheckRun& check, HostRun& run, Instance& instance) {
    if (instance.node() == nullptr) {
        throw NotApplicable("the server filled no item table");
    }
    Scene& scene = run.host().scene();
    for (const int type : {LWI_OBJECT, LWI_LIGHT, LWI_CAMERA}) {
        for (int i = 0; i < 2; ++i) {
            scene.addItem(type, "Validate " + std::to_string(type) + "." + std::to_string(i));
        }
    }
    // Made again in the scene that now has items, as a node is made in a scene a user built.
    auto node = makeInstance(run, check.server());
    const BehaviourSample sample(check.random(), *node, check.scaled(4, 24));
    const int rounds = check.scaled(2, 8);
    for (int round = 0; round < rounds; ++round) {
        check.step("the scene's items renumbered, round " + std::to_string(round + 1));
        const std::string difference =
            sample.differenceAfter(run, *node, [&run] { run.host().renumberItems(); });
        if (!difference.empty()) {
            check.fail("the node declares no item table, yet evaluates otherwise once the "
                       "scene's items are renumbered: " +
                       difference +
                       " (before, after): a node that keeps an item must declare it, so that "
                       "the host tells it the item's new ID");
            return;
        }
    }
}

void itemUse(CheckRun& check) {
    HostRun run(check.modulePath());
    auto instance = needInstance(run, check.server());
    if (instance->items() == nullptr) {
        itemsKeptUndeclared(check, run, *instance);
        instance.reset();
        run.unload();
        return;
    }
    Random& random = check.random();
    const int rounds = check.scaled(4, 60);
    for (int round = 0; round < rounds; ++round) {
        check.step("use items and change IDs, round " + std::to_string(round + 1));
        const std::vector<LWItemID> used = usedItems(check, *instance);
        std::vector<LWItemID> pairs;
        auto add = [&pairs](LWItemID from, LWItemID to) {
            pairs.push_back(from);
            pairs.push_back(to);
        };
        for (const LWItemID id : used) {
            add(id, randomId(random));
        }
        const LWItemID a = randomId(random);
        const LWItemID b = randomId(random);
        const LWItemID c = randomId(random);
        switch (round % 3) {
        case 0: // a swap
            add(a, b);
            add(b, a);
            break;
        case 1: // a chain
            add(a, b);
            add(b, c);
            break;
        default: // an item removed: renumbered to null
            add(a, nullptr);
            break;
        }
        pairs.push_back(nullptr);
        pairs.push_back(nullptr);
        if (instance->items()->changeID != nullptr) {
            instance->items()->changeID(instance->handle(), pairs.data());
        }
        // The scene renumbers its own items too, which reaches every node of the graph.
        run.host().renumberItems();
    }
    check.step("used after the renumbering");
    exercise(check, run, *instance);
    instance.reset();
    run.unload();
}

} // namespace

std::vector<Check> instanceChecks() {
    return {
        {"instances.life-cycle", Family::Instances, 1,
         "instances are made and destroyed again and again, several alive at once, with a sound "
         "description line",
         hasHandler, lifeCycle},
        {"instances.leaks", Family::Instances, 1,
         "many lives of an instance (made, exercised, destroyed) leave no more memory in use than "
         "a few did, within the leak budget",
         hasHandler, leaksPerInstance},
        {"instances.copy", Family::Instances, 2,
         "a copy made onto a fresh instance carries its source's settings and lives on after the "
         "source is gone",
         hasHandler, copyOnto},
        {"instances.items", Family::Instances, 2,
         "the list of used items is closed, and renumbering with random IDs, swaps, chains and "
         "removals is taken",
         hasHandler, itemUse},
    };
}

} // namespace quarn::host::validate
