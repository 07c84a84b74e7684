// Persistence in both of the host's file forms: what is saved loads back into a fresh
// instance and saves again to the same bytes, and no file, however broken or foreign, makes
// a load read past its data or fail the host.
#include <algorithm>
#include <cstring>

#include "host/io/data_file.h"
#include "host/validate/checks/check.h"
#include "host/validate/probes/panel_play.h"
#include "host/validate/probes/saved_layout.h"
#include "host/validate/probes/shaped_hostile_data.h"
#include "host/validate/probes/subject.h"
#include "host/validate/probes/watched_io.h"

namespace quarn::host::validate {

namespace {

void requireSaving(const Instance& instance) {
    if (instance.funcs().save == nullptr && instance.funcs().load == nullptr) {
        throw NotApplicable("the server neither saves nor loads");
    }
}

std::string firstDifference(const io::Bytes& a, const io::Bytes& b) {
    const std::size_t common = std::min(a.size(), b.size());
    std::size_t at = 0;
    while (at < common && a[at] == b[at]) {
        ++at;
    }
    return "they differ from byte " + std::to_string(at) + " (" + std::to_string(a.size()) +
           " and " + std::to_string(b.size()) + " bytes)";
}

// The byte where two saves part, and the block and field there as the module wrote them.
std::string whereSavesDiffer(const io::Bytes& a, const io::Bytes& b, const Instance& first,
                             const Instance& second, io::Form form) {
    std::string where = firstDifference(a, b);
    const std::string field =
        SavedLayout::record(first.funcs(), first.handle(), form)
            .firstDifference(SavedLayout::record(second.funcs(), second.handle(), form));
    return field.empty() ? where : where + ": " + field;
}

// Each control's label by ID, for findings the author can read.
std::map<unsigned int, std::string> controlLabels(CheckRun& check, HostRun& run,
                                                  Instance& instance) {
    OpenPanel open(run, check.server(), instance);
    std::map<unsigned int, std::string> labels;
    if (open.panel() != nullptr) {
        for (const XPanelControlRecord& control : open.driver().panel().controls) {
            labels[control.id] = control.label;
        }
    }
    return labels;
}

void reportFaults(CheckRun& check, const std::vector<std::string>& faults,
                  const std::string& when) {
    for (const std::string& fault : faults) {
        check.fail(fault + " (" + when + ")");
    }
}

std::map<unsigned int, std::string> settingsOf(CheckRun& check, HostRun& run, Instance& instance) {
    OpenPanel open(run, check.server(), instance);
    if (open.panel() == nullptr) {
        return {};
    }
    return shownSettings(run, open.driver());
}

void roundTrip(CheckRun& check) {
    HostRun run(check.modulePath());
    const int rounds = check.scaled(2, 25);
    for (const io::Form form : {io::Form::Object, io::Form::Scene}) {
        const std::string formText = std::string("the ") + io::formName(form) + " form";
        for (int round = 0; round < rounds; ++round) {
            check.step("random settings saved in " + formText + ", round " +
                       std::to_string(round + 1));
            auto source = needInstance(run, check.server());
            requireSaving(*source);
            if (round > 0) {
                randomiseSettings(check, run, *source);
            }
            const Saved first = saveWatched(source->funcs(), source->handle(), form);
            reportFaults(check, first.faults, "saving in " + formText);
            if (!first.error.empty()) {
                check.fail("save in " + formText + " answered: " + first.error);
                continue;
            }
            const Saved again = saveWatched(source->funcs(), source->handle(), form);
            if (again.bytes != first.bytes) {
                check.fail("two saves in " + formText + " with nothing changed between them: " +
                           firstDifference(first.bytes, again.bytes));
            }
            check.step("loaded into a fresh instance and saved again");
            auto fresh = makeInstance(run, check.server());
            const Loaded loaded = loadWatched(fresh->funcs(), fresh->handle(), first.bytes);
            reportFaults(check, loaded.faults, "loading what it saved in " + formText);
            if (!loaded.error.empty()) {
                check.fail("loading what it saved in " + formText + " answered: " + loaded.error);
                continue;
            }
            const Saved reloaded = saveWatched(fresh->funcs(), fresh->handle(), form);
            if (reloaded.bytes != first.bytes) {
                check.fail("saved, loaded into a fresh instance and saved again in " + formText +
                           ": " +
                           whereSavesDiffer(first.bytes, reloaded.bytes, *source, *fresh, form));
            }
            const auto before = settingsOf(check, run, *source);
            const auto after = settingsOf(check, run, *fresh);
            const auto labels = controlLabels(check, run, *source);
            for (const auto& [id, text] : before) {
                const auto found = after.find(id);
                if (found != after.end() && found->second != text) {
                    const auto label = labels.find(id);
                    check.fail("control '" +
                               (label != labels.end() ? label->second : std::to_string(id)) +
                               "' showed " + text + " before saving in " + formText + " and " +
                               found->second + " after loading");
                }
            }
        }
    }
    run.unload();
}

// A file of the form holding blocks with the given identifiers and random contents.
io::Bytes randomBlocks(Random& random, io::Form form, const std::vector<LWID>& ids) {
    auto writer = io::makeWriter(form);
    const int blocks = static_cast<int>(random.between(1, 12));
    for (int i = 0; i < blocks; ++i) {
        LWID id = !ids.empty() && random.chance(0.8) ? random.pick(ids)
                                                     : static_cast<LWID>(random.next());
        char token[5];
        for (int k = 0; k < 4; ++k) {
            token[k] = static_cast<char>(id >> (24 - 8 * k));
            if (token[k] < 'A' || token[k] > 'Z') {
                token[k] = static_cast<char>('A' + random.between(0, 25));
            }
        }
        token[4] = '\0';
        if (form == io::Form::Scene) {
            id = LW_BLOCK_ID(token[0], token[1], token[2], token[3]);
        }
        const LWBlockIdent ident{id, token};
        const bool leaf = random.chance(0.7);
        writer->beginBlock(ident, leaf);
        const int values = static_cast<int>(random.between(0, 6));
        for (int v = 0; v < values; ++v) {
            switch (random.between(0, 4)) {
            case 0: {
                const auto byte = static_cast<std::uint8_t>(random.next());
                writer->writeU1(&byte, 1);
                break;
            }
            case 1: {
                const auto word = static_cast<std::int32_t>(random.next());
                writer->writeI4(&word, 1);
                break;
            }
            case 2: {
                const double number = random.real(-1e6, 1e6);
                writer->writeF8(&number, 1);
                break;
            }
            case 3: {
                const auto word = static_cast<std::uint32_t>(random.next());
                writer->writeU4(&word, 1);
                break;
            }
            default: {
                std::string text(static_cast<std::size_t>(random.between(0, 40)), 'q');
                writer->writeStr(text.c_str());
                break;
            }
            }
        }
        if (!leaf && random.chance(0.5)) {
            const LWBlockIdent inner{!ids.empty() ? random.pick(ids) : id, token};
            writer->beginBlock(inner, true);
            const double number = random.unit();
            writer->writeF8(&number, 1);
            writer->endBlock();
        }
        writer->endBlock();
    }
    return writer->finish();
}

void feed(CheckRun& check, Instance& instance, const io::Bytes& data, const std::string& what) {
    check.step("load fed " + what);
    const Loaded loaded = loadWatched(instance.funcs(), instance.handle(), data);
    reportFaults(check, loaded.faults, "load fed " + what);
}

void hostileData(CheckRun& check) {
    HostRun run(check.modulePath());
    auto instance = needInstance(run, check.server());
    requireSaving(*instance);
    Random& random = check.random();
    for (const io::Form form : {io::Form::Object, io::Form::Scene}) {
        const std::string formText = io::formName(form);
        randomiseSettings(check, run, *instance);
        const io::Bytes saved = saveWatched(instance->funcs(), instance->handle(), form).bytes;
        const std::vector<LWID> ids =
            blockIds(saveWatched(instance->funcs(), instance->handle(), io::Form::Object).bytes);

        // Every truncation at the top level; a spread of them below.
        std::vector<std::size_t> cuts;
        if (check.level() >= 10 || saved.size() <= 64) {
            for (std::size_t cut = 0; cut < saved.size(); ++cut) {
                cuts.push_back(cut);
            }
        } else {
            const int count = check.scaled(16, static_cast<int>(saved.size()));
            for (int i = 0; i < count; ++i) {
                cuts.push_back(static_cast<std::size_t>(
                    random.between(0, static_cast<std::int64_t>(saved.size()) - 1)));
            }
        }
        for (const std::size_t cut : cuts) {
            feed(check, *instance,
                 io::Bytes(saved.begin(), saved.begin() + static_cast<std::ptrdiff_t>(cut)),
                 "its " + formText + " file cut to " + std::to_string(cut) + " bytes");
        }

        const int blobs = check.scaled(8, 200);
        for (int i = 0; i < blobs; ++i) {
            feed(check, *instance, randomBlocks(random, form, ids),
                 "random blocks in the " + formText + " form");
            io::Bytes flipped = saved;
            const int flips = static_cast<int>(random.between(1, 8));
            for (int f = 0; f < flips && flipped.size() > 4; ++f) {
                // The form's header stays, so that the module sees the damage.
                const auto at = static_cast<std::size_t>(
                    random.between(4, static_cast<std::int64_t>(flipped.size()) - 1));
                flipped[at] = static_cast<std::uint8_t>(random.next());
            }
            feed(check, *instance, flipped, "its " + formText + " file with bytes changed");
        }
    }

    // What the module's other servers save.
    for (const ServerInfo& other : run.module().servers()) {
        if (other.name == check.server().name || !isHandlerClass(other.hostClass)) {
            continue;
        }
        ServerClasses classes{other.name, {other.hostClass}};
        std::unique_ptr<Instance> foreign;
        try {
            foreign = makeInstance(run, classes);
        } catch (const std::exception&) {
            continue;
        }
        for (const io::Form form : {io::Form::Object, io::Form::Scene}) {
            const io::Bytes blocks = saveWatched(foreign->funcs(), foreign->handle(), form).bytes;
            feed(check, *instance, blocks,
                 std::string("the ") + io::formName(form) + " blocks of '" + other.name + "'");
        }
    }
    check.step("used after every load");
    exercise(check, run, *instance);
    instance.reset();
    run.unload();
}

// The module's own save, one field at a time set to an extreme: what random bytes almost never
// reach, a load that trusts a saved length, count or index.
void shapedData(CheckRun& check) {
    HostRun run(check.modulePath());
    std::vector<ShapedLoad> loads;
    {
        auto source = needInstance(run, check.server());
        requireSaving(*source);
        loads = shapedLoads(check, run, *source, 6, 1000);
    }
    if (loads.empty()) {
        throw NotApplicable("the server saves no values");
    }
    for (const ShapedLoad& load : loads) {
        loadAndUse(check, run, load);
    }
    run.unload();
}

} // namespace

std::vector<Check> persistenceChecks() {
    return {
        {"persistence.round-trip", Family::Persistence, 1,
         "in both forms, random settings saved, loaded into a fresh instance and saved again give "
         "the same bytes and "
         "show the same values, with every block begun and ended in order",
         hasHandler, roundTrip},
        {"persistence.hostile-data", Family::Persistence, 2,
         "loads of truncated files, random blocks, damaged bytes and other servers' blocks never "
         "fail the host or "
         "misuse the block protocol, and leave an instance that works",
         hasHandler, hostileData},
        {"persistence.shaped-data", Family::Persistence, 1,
         "its own saves in both forms, each field in turn set to an extreme (lengths and indices "
         "past any end, NaN, odd strings, the file cut in the field), load into an instance that "
         "is then described, saved, evaluated and drawn without a fault",
         hasHandler, shapedData},
    };
}

} // namespace quarn::host::validate
