// Instances that should be alike, compared by what they do rather than by the bytes they save:
// two made alike, one loaded against the one that saved, two loaded from one file, files of an
// earlier version (a setting's block absent) and files whose blocks come in another order.
#include "host/validate/checks/check.h"
#include "host/validate/probes/behaviour.h"
#include "host/validate/probes/panel_play.h"
#include "host/validate/probes/saved_layout.h"
#include "host/validate/probes/subject.h"
#include "host/validate/probes/watched_io.h"

namespace quarn::host::validate {

namespace {

void compare(CheckRun& check, HostRun& run, Instance& a, Instance& b, const std::string& what) {
    const BehaviourSample sample(check.random(), a, check.scaled(4, 24));
    if (const std::string difference = sample.difference(run, a, b); !difference.empty()) {
        check.fail(what + " behave otherwise: " + difference);
    }
}

std::unique_ptr<Instance> loadedWith(CheckRun& check, HostRun& run, const io::Bytes& bytes,
                                     const std::string& what) {
    auto instance = makeInstance(run, check.server());
    const Loaded loaded = loadWatched(instance->funcs(), instance->handle(), bytes);
    for (const std::string& fault : loaded.faults) {
        check.fail(fault + " (loading " + what + ")");
    }
    if (!loaded.error.empty()) {
        check.fail("loading " + what + " answered: " + loaded.error);
    }
    return instance;
}

void madeAlike(CheckRun& check) {
    HostRun run(check.modulePath());
    const int rounds = check.scaled(2, 12);
    for (int round = 0; round < rounds; ++round) {
        check.step("two fresh instances, round " + std::to_string(round + 1));
        auto first = needInstance(run, check.server());
        auto second = makeInstance(run, check.server());
        if (round > 0) {
            // The same settings through the panel: the same random draws for both.
            const Random start = check.random();
            randomiseSettings(check, run, *first);
            check.random() = start;
            randomiseSettings(check, run, *second);
        }
        compare(check, run, *first, *second,
                round == 0 ? "two fresh instances" : "two instances given the same settings");
    }
    run.unload();
}

void loadsAlike(CheckRun& check) {
    HostRun run(check.modulePath());
    for (const io::Form form : {io::Form::Object, io::Form::Scene}) {
        const std::string formText = std::string("the ") + io::formName(form) + " form";
        check.step("random settings saved in " + formText);
        auto source = needInstance(run, check.server());
        if (source->funcs().save == nullptr || source->funcs().load == nullptr) {
            throw NotApplicable("the server does not both save and load");
        }
        randomiseSettings(check, run, *source);
        const SavedLayout layout = SavedLayout::record(source->funcs(), source->handle(), form);
        const io::Bytes saved = saveWatched(source->funcs(), source->handle(), form).bytes;

        check.step("loaded into two fresh instances from " + formText);
        auto first = loadedWith(check, run, saved, "its save in " + formText);
        auto second = loadedWith(check, run, saved, "its save in " + formText);
        compare(check, run, *source, *first,
                "the instance that saved in " + formText + " and one loaded from it");
        compare(check, run, *first, *second,
                "two fresh instances loaded from one save in " + formText);

        // An earlier version's file: a setting's block absent. A fresh instance keeps its own.
        auto blank = makeInstance(run, check.server());
        const SavedLayout fresh = SavedLayout::record(blank->funcs(), blank->handle(), form);
        const std::vector<std::size_t> leaves = layout.leafBlocks();
        const std::size_t tried =
            std::min<std::size_t>(leaves.size(), static_cast<std::size_t>(check.scaled(4, 64)));
        for (std::size_t k = 0; k < tried; ++k) {
            const std::size_t begin = leaves[k];
            const std::string name = layout.blockName(begin);
            check.step("its save in " + formText + " without " + name);
            const io::Bytes older = layout.withoutBlock(begin);
            auto a = loadedWith(check, run, older, "a file without " + name);
            auto b = loadedWith(check, run, older, "a file without " + name);
            compare(check, run, *a, *b,
                    "two fresh instances loaded from a file without " + name + " (" + formText +
                        ")");
            const SavedLayout after = SavedLayout::record(a->funcs(), a->handle(), form);
            const std::size_t was = fresh.findLeafBlock(name);
            const std::size_t now = after.findLeafBlock(name);
            if (was != std::string::npos && now != std::string::npos &&
                fresh.blockText(was) != after.blockText(now)) {
                check.fail("loaded from a file without " + name + " (" + formText +
                           "), a fresh instance saves " + after.blockText(now) +
                           " there, not its own " + fresh.blockText(was) +
                           ": a setting left out must keep a new instance's value");
            }
        }

        // The blocks read back in another order than written: a hand-edited scene file.
        check.step("its save in " + formText + " with its blocks in the reverse order");
        auto reordered = loadedWith(check, run, layout.withBlocksReversed(),
                                    "its save with its blocks in the reverse order");
        const SavedLayout back = SavedLayout::record(reordered->funcs(), reordered->handle(), form);
        if (const std::string difference = layout.firstDifference(back); !difference.empty()) {
            check.warn(
                "its save in " + formText +
                ", read back with its blocks in the reverse order, loses a setting: " + difference +
                " (a file edited by hand, or written by another program, "
                "may hold its blocks in any order)");
        }
    }
    run.unload();
}

} // namespace

std::vector<Check> twinChecks() {
    return {
        {"instances.twins", Family::Instances, 1,
         "two fresh instances, and two given the same settings, evaluate alike bit for bit at the "
         "same random spots and inputs (some unconnected) and describe themselves alike: nothing "
         "depends on where an instance lives",
         hasHandler, madeAlike},
        {"persistence.behaviour", Family::Persistence, 1,
         "in both forms, an instance loaded from a save evaluates as the one that saved, two "
         "loaded from one file alike, and two loaded from a file without one of its blocks (an "
         "earlier version's) alike, keeping a new instance's value there; blocks read back in "
         "the reverse order lose nothing (else a warning)",
         hasHandler, loadsAlike},
    };
}

} // namespace quarn::host::validate
