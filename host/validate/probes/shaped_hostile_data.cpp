#include "host/validate/probes/shaped_hostile_data.h"

#include <algorithm>

#include "host/nodes/node_graph.h"
#include "host/scene/illumination.h"
#include "host/validate/probes/node_probe.h"
#include "host/validate/probes/panel_play.h"
#include "host/validate/probes/saved_layout.h"
#include "host/validate/probes/watched_io.h"

namespace quarn::host::validate {

namespace {

// count of items, in their order, drawn from all of them; the first `always` are always taken.
template <class T>
std::vector<T> sample(Random& random, const std::vector<T>& items, std::size_t count,
                      std::size_t always = 0) {
    if (items.size() <= count) {
        return items;
    }
    std::vector<std::size_t> order;
    for (std::size_t i = always; i < items.size(); ++i) {
        order.push_back(i);
    }
    // Fisher-Yates on the check's own stream, so that the seed replays the choice.
    for (std::size_t i = order.size(); i > 1; --i) {
        std::swap(
            order[i - 1],
            order[static_cast<std::size_t>(random.between(0, static_cast<std::int64_t>(i) - 1))]);
    }
    order.resize(count > always ? count - always : 0);
    for (std::size_t i = 0; i < always && i < count; ++i) {
        order.push_back(i);
    }
    std::sort(order.begin(), order.end());
    std::vector<T> chosen;
    for (const std::size_t i : order) {
        chosen.push_back(items[i]);
    }
    return chosen;
}

void evaluateLoaded(CheckRun& check, HostRun& run, ModuleNode& node, const std::string& label) {
    check.step(label + ": evaluated");
    // Gone with the evaluation, so that hundreds of loads leave no constants in the graph.
    Feeds feeds(run.host().nodes(), node);
    feeds.feed(randomInputs(check.random(), node, ValueKind::Finite));
    if (node.init(LW_RENDER_MODE_FINAL) != nullptr) {
        return;
    }
    if (node.newTime(1, 1.0 / 30.0) == nullptr) {
        Spot spot = randomSpot(check.random(), 0);
        spot.illuminate = sceneIllumination();
        SampleContext context;
        LWNodalAccess access = accessFor(spot, context);
        for (const auto& output : node.outputs()) {
            if (probe(node, *output, access).guardBroken) {
                check.fail(label + ": evaluating output '" + output->name() +
                           "' wrote past the host's value slot");
            }
        }
    }
    node.cleanup();
}

void drawPanel(CheckRun& check, HostRun& run, Instance& instance, const std::string& label) {
    check.step(label + ": panel drawn");
    OpenPanel open(run, check.server(), instance);
    if (open.panel() == nullptr) {
        return;
    }
    const XPanelDriver driver = open.driver();
    shownSettings(run, driver);
    for (const XPanelControlRecord& control : driver.panel().controls) {
        if (control.draw != nullptr) {
            driver.drawControl(control.id, 120, 60);
        }
    }
}

void useLoaded(CheckRun& check, HostRun& run, Instance& instance, const std::string& label) {
    check.step(label + ": described");
    checkDescription(check, instance);
    for (const io::Form form : {io::Form::Object, io::Form::Scene}) {
        check.step(label + ": saved in the " + io::formName(form) + " form");
        for (const std::string& fault :
             saveWatched(instance.funcs(), instance.handle(), form).faults) {
            check.fail(label + ": then saving in the " + io::formName(form) + " form: " + fault);
        }
    }
    if (ModuleNode* node = instance.node()) {
        evaluateLoaded(check, run, *node, label);
    }
    try {
        drawPanel(check, run, instance, label);
    } catch (const std::exception& error) {
        check.step(label + ": no panel: " + error.what());
    }
}

} // namespace

std::vector<ShapedLoad> shapedLoads(CheckRun& check, HostRun& run, Instance& source,
                                    int fieldsAtLevel1, int fieldsAtLevel10) {
    std::vector<ShapedLoad> loads;
    Random& random = check.random();
    for (const io::Form form : {io::Form::Object, io::Form::Scene}) {
        check.step(std::string("random settings saved in the ") + io::formName(form) +
                   " form, and its fields learnt");
        randomiseSettings(check, run, source);
        const SavedLayout layout = SavedLayout::record(source.funcs(), source.handle(), form);
        const auto fields =
            sample(random, layout.fields(),
                   static_cast<std::size_t>(check.scaled(fieldsAtLevel1, fieldsAtLevel10)));
        for (const std::size_t field : fields) {
            const auto all = SavedLayout::extremes(layout.events()[field].field);
            // The ends of the field's range always; the rest as the level allows.
            const auto changes =
                sample(random, all,
                       static_cast<std::size_t>(check.scaled(3, static_cast<int>(all.size()))), 2);
            for (const FieldChange& change : changes) {
                ShapedLoad load;
                load.bytes = layout.write(field, change);
                load.label = layout.fieldName(field) + " " + change.what + ", in the " +
                             io::formName(form) + " form";
                loads.push_back(std::move(load));
            }
            // Texts and byte arrays grown just past the sizes of a module's buffers.
            const auto grown = layout.grown(field);
            const auto grownChosen = sample(
                random, grown,
                static_cast<std::size_t>(check.scaled(3, static_cast<int>(grown.size()))), 2);
            for (const FieldChange& change : grownChosen) {
                ShapedLoad load;
                load.bytes = layout.write(field, change);
                load.label = layout.fieldName(field) + " " + change.what + ", in the " +
                             io::formName(form) + " form";
                const SavedField& saved = layout.events()[field].field;
                if (saved.kind == FieldKind::Str) {
                    load.grownText = true;
                    load.field = field;
                    load.form = form;
                    load.loaded = change.replacement.text;
                    load.before = saved.text;
                }
                loads.push_back(std::move(load));
            }
        }
    }
    return loads;
}

void loadAndUse(CheckRun& check, HostRun& run, const ShapedLoad& load) {
    check.step(load.label + ": loaded into a fresh instance");
    std::unique_ptr<Instance> instance;
    try {
        instance = makeInstance(run, check.server());
    } catch (const CreationFailed&) {
        return;
    }
    const Loaded loaded = loadWatched(instance->funcs(), instance->handle(), load.bytes);
    for (const std::string& fault : loaded.faults) {
        check.fail(load.label + ": " + fault);
    }
    if (load.grownText) {
        // What it keeps of a long text is the text, a part of it, or what it had: anything else
        // was read from past its own buffer.
        check.step(load.label + ": its text saved again");
        const SavedLayout after =
            SavedLayout::record(instance->funcs(), instance->handle(), load.form);
        if (load.field < after.events().size() &&
            after.events()[load.field].type == SavedEvent::Type::Write &&
            after.events()[load.field].field.kind == FieldKind::Str) {
            const std::string& text = after.events()[load.field].field.text;
            if (text != load.before && load.loaded.compare(0, text.size(), text) != 0) {
                const std::string shown = text.size() > 80 ? text.substr(0, 80) + "..." : text;
                check.fail(load.label + ": it then saves a text of " + std::to_string(text.size()) +
                           " bytes there (\"" + shown +
                           "\") that is neither what it loaded, a part of it, nor what it had: "
                           "a copy that runs past its buffer (an unterminated string?)");
            }
        }
    }
    useLoaded(check, run, *instance, load.label);
}

} // namespace quarn::host::validate
