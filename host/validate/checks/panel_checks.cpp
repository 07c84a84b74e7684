// Panels as the user plays them: XPanels of nodes and masters, and the classic panels masters
// open from their options.
#include <algorithm>
#include <atomic>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <mutex>
#include <thread>

#include "host/masters/master_service.h"
#include "host/nodes/node_graph.h"
#include "host/panels/lwpanel_driver.h"
#include "host/scene/illumination.h"
#include "host/validate/checks/check.h"
#include "host/validate/probes/event_pages.h"
#include "host/validate/probes/node_probe.h"
#include "host/validate/probes/panel_play.h"
#include "host/validate/probes/saved_layout.h"
#include "host/validate/probes/starting_gate.h"
#include "host/validate/probes/subject.h"
#include "host/validate/probes/watched_io.h"

namespace quarn::host::validate {

namespace {

bool hasInterface(const ServerClasses& server) {
    return !server.interfaceClass().empty() && !server.handlerClass().empty();
}

std::vector<ControlValue> hostileValues(const XPanelDriver& driver,
                                        const XPanelControlRecord& control) {
    std::vector<ControlValue> values;
    switch (control.layout()) {
    case ValueLayout::Integer: {
        const int count = static_cast<int>(driver.entries(control.id).size());
        for (const int value : {-1, INT_MIN, INT_MAX, count, count + 1, 2}) {
            values.emplace_back(value);
        }
        if (control.range) {
            // Just outside what the control declares.
            for (const long long value : {control.range->minimum - 1, control.range->maximum + 1}) {
                values.emplace_back(
                    static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX)));
            }
        }
        break;
    }
    case ValueLayout::Number:
        for (const double number : hostileNumbers()) {
            values.emplace_back(number);
        }
        values.emplace_back(-1.0);
        break;
    case ValueLayout::Triple:
        for (const double number : hostileNumbers()) {
            values.emplace_back(std::array<double, 3>{number, number, number});
        }
        break;
    case ValueLayout::Text:
        values.emplace_back(std::string());
        values.emplace_back(std::string(10000, 'x'));
        values.emplace_back(std::string("%s%n\\\"\t"));
        break;
    default:
        break;
    }
    return values;
}

bool sameValue(const ControlValue& set, const ControlValue& shown) {
    if (const auto* number = std::get_if<double>(&set)) {
        const auto* back = std::get_if<double>(&shown);
        return back != nullptr && (*back == *number || (std::isnan(*back) && std::isnan(*number)));
    }
    return set == shown;
}

// Has a node evaluate every output once, so that what the panel let in is used.
void evaluateNode(CheckRun& check, Instance& instance) {
    if (ModuleNode* node = instance.node()) {
        check.step("the node evaluated after the panel's values");
        renderOnce(check, *node, LW_RENDER_MODE_FINAL);
    }
}

void reportPanelFaults(CheckRun& check, HostRun& run) {
    for (const std::string& fault : run.host().xpanels().faults()) {
        check.fail("the host refused a panel call: " + fault);
    }
    for (const std::string& fault : run.host().lwpanels().faults()) {
        check.fail("the host refused a classic panel call: " + fault);
    }
}

// A byte of an answer the module may change behind the host's back.
using AnswerByte = volatile unsigned char;

// What is wrong with a get's answer for a value of the control's type: a number that is NaN, a
// choice outside the list's entries, a text not closed within 64 KiB. Empty when none.
std::string answerTypeFault(const XPanelDriver& driver, const XPanelControlRecord& control,
                            const void* answer) {
    switch (control.layout()) {
    case ValueLayout::Integer: {
        int value = 0;
        std::memcpy(&value, answer, sizeof value);
        const std::size_t count = driver.entries(control.id).size();
        if (count > 0 && (value < 0 || static_cast<std::size_t>(value) >= count)) {
            return "answered " + std::to_string(value) + ", not one of its " +
                   std::to_string(count) + " entries";
        }
        return {};
    }
    case ValueLayout::Number:
    case ValueLayout::Triple: {
        double numbers[3] = {};
        const std::size_t count = control.layout() == ValueLayout::Number ? 1 : 3;
        std::memcpy(numbers, answer, count * sizeof(double));
        for (std::size_t i = 0; i < count; ++i) {
            if (std::isnan(numbers[i])) {
                return "answered NaN, not a number";
            }
        }
        return {};
    }
    case ValueLayout::Text:
        if (std::memchr(answer, 0, 65536) == nullptr) {
            return "answered a text not closed within 64 KiB";
        }
        return {};
    default:
        return {};
    }
}

std::string shortText(const std::string& text);

// Right after a set, the control's get answers a value of its type, and the answer stays as it
// was until the host's next call into the module: the host reads it again after calls of its own
// that paint its stack, where a frame of the module's that has ended lay. The answer is read
// without a call of the host's in between (a call's own frame would lie where the module's did),
// and last through memcpy, so that under --sanitize an answer already freed is caught.
// A choice the control never offered (one past its entries, or below) may be kept as it was
// given, as a loaded one may: the host never sets one. So only after a value the control offered
// is a choice outside its entries a finding.
void checkAnswer(CheckRun& check, const XPanelDriver& driver, const XPanelControlRecord& control,
                 const ControlValue& value, bool offered) {
    const auto* text = std::get_if<std::string>(&value);
    const std::string after = text != nullptr ? shortText(*text) : valueText(value);
    Random& random = check.random();
    const XPanelRecord& record = driver.panel();
    const ValueLayout layout = control.layout();
    if (record.type != LWXP_PANEL_VIEW || record.get == nullptr || !control.hasData ||
        layout == ValueLayout::None || layout == ValueLayout::Parameter) {
        return;
    }
    constexpr std::size_t most = 65536;
    std::vector<unsigned char> firstBytes(most + 1);
    std::vector<unsigned char> againBytes(most + 1);
    unsigned char* const first = firstBytes.data();
    unsigned char* const again = againBytes.data();
    const std::size_t fixed = layout == ValueLayout::Integer  ? sizeof(int)
                              : layout == ValueLayout::Number ? sizeof(double)
                              : layout == ValueLayout::Triple ? 3 * sizeof(double)
                                                              : 0;
    const AnswerByte* answer =
        static_cast<const AnswerByte*>(record.get(record.instance, control.id));
    if (answer == nullptr) {
        return;
    }
    std::size_t size = 0;
    if (fixed > 0) {
        for (; size < fixed; ++size) {
            first[size] = answer[size];
        }
    } else {
        // A text, its terminator included.
        while (size < most && (first[size] = answer[size]) != 0) {
            ++size;
        }
        ++size;
    }
    const std::string who = "control '" + control.label + "' ";
    if (const std::string fault = answerTypeFault(driver, control, first); !fault.empty()) {
        if (offered || layout != ValueLayout::Integer) {
            check.fail(who + fault + " right after it was set to " + after);
        }
        if (size > most) {
            return; // no end to read up to
        }
    }
    const auto paintByte = static_cast<unsigned char>(random.between(0, 255));
    for (const unsigned char paint : {paintByte, static_cast<unsigned char>(~paintByte)}) {
        paintStack(paint);
        bool same = true;
        for (std::size_t i = 0; i < size; ++i) {
            same = same && answer[i] == first[i];
        }
        std::memcpy(again, const_cast<const unsigned char*>(answer), size);
        if (!same || std::memcmp(again, first, size) != 0) {
            check.fail(who + "changed what its get answered (right after it was set to " + after +
                       ") before the host's next call into the module, when the host painted "
                       "its own stack: an answer in a frame of the module's that had ended?");
            return;
        }
    }
}

// The texts an instance saves in the object form.
std::vector<std::string> savedTexts(Instance& instance) {
    std::vector<std::string> texts;
    if (instance.funcs().save == nullptr) {
        return texts;
    }
    const SavedLayout layout =
        SavedLayout::record(instance.funcs(), instance.handle(), io::Form::Object);
    for (const SavedEvent& event : layout.events()) {
        if (event.type == SavedEvent::Type::Write && event.field.kind == FieldKind::Str) {
            texts.push_back(event.field.text);
        }
    }
    return texts;
}

// A text as a finding quotes it: its first 40 bytes, bytes outside printable ASCII as \\xNN.
std::string shortText(const std::string& text) {
    std::string quoted = "\"";
    for (const char c : text.substr(0, 40)) {
        const auto code = static_cast<unsigned char>(c);
        if (code < 0x20 || code > 0x7E) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", code);
            quoted += escaped;
        } else {
            quoted += c;
        }
    }
    quoted += text.size() > 40 ? "...\" (" + std::to_string(text.size()) + " bytes)" : "\"";
    return quoted;
}

// A text set as the host hands it: in read-only pages of its own for the call, inaccessible once
// it returns, so that a module that writes into it, or reads it later, is caught naming it.
void setGuarded(HostRun& run, EventPages& pages, XPanelDriver& driver,
                const XPanelControlRecord& control, const std::string& text,
                const std::string& what) {
    const XPanelRecord& record = driver.panel();
    char* guarded = record.type == LWXP_PANEL_VIEW && record.set != nullptr
                        ? pages.text(text, "the text handed to the set function of control '" +
                                               control.label + "'")
                        : nullptr;
    if (guarded == nullptr) {
        driver.set(control.id, text);
        return;
    }
    pages.during(what);
    const int refresh = record.set(record.instance, control.id, guarded);
    pages.retire();
    pages.during("after " + what);
    if (refresh == LWXP_REFRESH_PANEL) {
        run.host().xpanels().viewRefresh(driver.id());
    }
    driver.notify(control.id, control.id, LWXP_EVENT_VALUE);
}

// Text controls given texts of real letters just past the sizes a module's buffers are likely to
// have: what the panel shows then, and every text the instance saves that it did not save
// before, is the text, a part of it, or what it had.
void longTexts(CheckRun& check, HostRun& run, EventPages& pages, Instance& instance,
               XPanelDriver& driver) {
    static const std::size_t lengths[] = {31, 32, 33, 47, 48, 49, 63, 64, 65, 255, 256, 257, 4096};
    for (const XPanelControlRecord& control : driver.panel().controls) {
        if (control.click != nullptr || control.layout() != ValueLayout::Text) {
            continue;
        }
        const ControlValue original = driver.shown(control.id);
        const auto* had = std::get_if<std::string>(&original);
        if (had == nullptr) {
            continue;
        }
        for (const std::size_t length : lengths) {
            std::string text;
            for (std::size_t i = 0; i < length; ++i) {
                text += static_cast<char>(check.random().between('a', 'z'));
            }
            const std::string what = "control '" + control.label + "' set to a text of " +
                                     std::to_string(length) + " letters";
            check.step(what);
            const std::vector<std::string> savedBefore = savedTexts(instance);
            const ControlValue before = driver.shown(control.id);
            setGuarded(run, pages, driver, control, text, what);
            checkAnswer(check, driver, control, text, true);
            const ControlValue shown = driver.shown(control.id);
            const auto* shownText = std::get_if<std::string>(&shown);
            if (shownText == nullptr ||
                (shown != before && text.find(*shownText) == std::string::npos)) {
                check.fail(what + " shows " + (shownText ? shortText(*shownText) : "no text") +
                           ": not the text, a part of it, or what it had");
            }
            for (const std::string& saved : savedTexts(instance)) {
                if (std::find(savedBefore.begin(), savedBefore.end(), saved) == savedBefore.end() &&
                    text.find(saved) == std::string::npos) {
                    check.fail(what + " saves " + shortText(saved) +
                               ": not the text, a part of it, or what it had");
                }
            }
        }
        driver.set(control.id, original);
    }
}

void playXPanel(CheckRun& check) {
    // Declared first, so that the texts handed in stay reserved until the module is gone.
    EventPages pages(64);
    HostRun run(check.modulePath());
    auto instance = needInstance(run, check.server());
    auto open = std::make_unique<OpenPanel>(run, check.server(), *instance);
    if (open->panel() == nullptr) {
        throw NotApplicable("the server shows no XPanel");
    }
    const int rounds = check.scaled(2, 25);
    {
        XPanelDriver driver = open->driver();
        for (int round = 0; round < rounds; ++round) {
            for (const XPanelControlRecord& control : driver.panel().controls) {
                if (control.click != nullptr ||
                    std::holds_alternative<std::monostate>(driver.shown(control.id))) {
                    continue;
                }
                // A value the control already shows proves nothing about set: draw again.
                const ControlValue before = driver.shown(control.id);
                ControlValue value = randomValidValue(check.random(), driver, control);
                for (int draw = 0; draw < 8 && sameValue(value, before); ++draw) {
                    value = randomValidValue(check.random(), driver, control);
                }
                if (std::holds_alternative<std::monostate>(value)) {
                    continue;
                }
                check.step("control '" + control.label + "' set to " + valueText(value));
                driver.set(control.id, value);
                checkAnswer(check, driver, control, value, true);
                const ControlValue shown = driver.shown(control.id);
                if (!sameValue(value, shown)) {
                    const std::string what = "control '" + control.label + "' was set to " +
                                             valueText(value) + " but shows " + valueText(shown);
                    // A control that declares no values may refuse what it never offered.
                    if (declaresValues(driver, control)) {
                        check.fail(what);
                    } else {
                        check.warn(what + "; it declares no range: declare the values it takes "
                                          "with the range hint (LWXP_HINT_RANGE)");
                    }
                }
            }
        }
        longTexts(check, run, pages, *instance, driver);
        check.step("every control drawn");
        for (const XPanelControlRecord& control : driver.panel().controls) {
            if (control.draw != nullptr) {
                driver.drawControl(control.id, 120, 60);
            }
        }
    }
    check.step("closed and reopened");
    std::map<unsigned int, std::string> before = shownSettings(run, open->driver());
    open->close();
    open = std::make_unique<OpenPanel>(run, check.server(), *instance);
    if (open->panel() == nullptr) {
        check.fail("the panel does not open a second time");
        return;
    }
    std::map<unsigned int, std::string> after = shownSettings(run, open->driver());
    const XPanelDriver reopened = open->driver();
    for (const auto& [id, text] : before) {
        if (after.count(id) != 0 && after[id] != text) {
            const XPanelControlRecord* control = reopened.panel().control(id);
            check.fail("control '" + (control != nullptr ? control->label : std::to_string(id)) +
                       "' showed " + text + " before the panel closed and " + after[id] +
                       " once reopened");
        }
    }
    {
        XPanelDriver driver = open->driver();
        for (const XPanelControlRecord& control : driver.panel().controls) {
            if (std::holds_alternative<std::monostate>(driver.shown(control.id))) {
                continue;
            }
            for (const ControlValue& value : hostileValues(driver, control)) {
                check.step("control '" + control.label + "' given " + valueText(value));
                driver.set(control.id, value);
                checkAnswer(check, driver, control, value, false);
                driver.shown(control.id);
                driver.shownText(control.id);
            }
        }
        evaluateNode(check, *instance);
        check.step("every button pressed");
        for (const XPanelControlRecord& control : driver.panel().controls) {
            if (control.click != nullptr) {
                check.step("button '" + control.label + "' pressed");
                driver.click(control.id);
            }
        }
        for (const XPanelControlRecord& control : driver.panel().controls) {
            for (int event = 0; event <= 4; ++event) {
                driver.notify(control.id, control.id, event);
            }
        }
    }
    open->close();
    evaluateNode(check, *instance);
    instance.reset();
    reportPanelFaults(check, run);
    run.unload();
}

void playClassicPanel(CheckRun& check) {
    HostRun run(check.modulePath());
    auto instance = needInstance(run, check.server());
    MasterInstance* master = instance->master();
    if (master == nullptr) {
        throw NotApplicable("classic panels are opened by masters' options");
    }
    bool opened = false;
    int pressed = 0;
    const std::string exportPath =
        (run.host().directories().ensure("Settings") / "validate-export.txt").string();
    const int rounds = check.scaled(2, 10);
    for (int round = 0; round < rounds; ++round) {
        const bool cancel = round % 2 == 1;
        run.host().lwpanels().setUser([&](LWPanelDriver& user) {
            opened = true;
            for (ClassicControlRecord* control : user.panel().controls) {
                const std::string label = control->label;
                check.step("classic control '" + label + "'");
                if (control->kind == ClassicControlKind::ListBox) {
                    user.rows(*control);
                } else if (control->kind == ClassicControlKind::SaveButton) {
                    user.chooseFile(label, exportPath);
                    ++pressed;
                } else {
                    user.click(label);
                    ++pressed;
                }
                if (user.closed()) {
                    return;
                }
            }
            user.draw();
            if (cancel) {
                user.cancel();
            } else {
                user.close();
            }
        });
        check.step("options opened, round " + std::to_string(round + 1));
        const OptionsResult result = run.host().masters().options(*master);
        if (result.xpanel != nullptr) {
            run.host().xpanels().destroy(result.xpanel);
        }
        if (const std::exception_ptr failure = run.host().lwpanels().takeUserFailure()) {
            try {
                std::rethrow_exception(failure);
            } catch (const std::exception& error) {
                check.fail(std::string("playing the classic panel failed: ") + error.what());
            }
        }
        if (!result.error.empty()) {
            check.fail("the options answered: " + result.error);
        }
    }
    if (!opened) {
        throw NotApplicable("the options open no classic panel");
    }
    instance.reset();
    reportPanelFaults(check, run);
    run.unload();
}

bool isNodeWithPanel(const ServerClasses& server) {
    return hasInterface(server) && isNode(server);
}

bool allFinite(const Probe& result) {
    return std::all_of(result.value.numbers.begin(), result.value.numbers.end(),
                       [](double number) { return std::isfinite(number); });
}

// What render threads saw while the panel changed the node: the first of each kind of fault.
class RaceFindings {
public:
    void note(const std::string& what) {
        const std::lock_guard lock(m_mutex);
        if (m_notes.size() < 3 &&
            std::find(m_notes.begin(), m_notes.end(), what) == m_notes.end()) {
            m_notes.push_back(what);
        }
        ++m_count;
    }
    void report(CheckRun& check) const {
        for (const std::string& note : m_notes) {
            check.fail(note);
        }
        if (m_count > static_cast<int>(m_notes.size())) {
            check.fail(std::to_string(m_count) + " evaluations in all went wrong so");
        }
    }

private:
    std::mutex m_mutex;
    std::vector<std::string> m_notes;
    int m_count = 0;
};

// Whether every output gives numbers under each of the saved settings, on one thread: where it
// does not, nodes.outputs has the finding, and numbers are not judged here.
bool numbersOnOneThread(CheckRun& check, ModuleNode& node, Instance& instance,
                        const std::vector<io::Bytes>& saves) {
    for (const io::Bytes& save : saves) {
        loadWatched(instance.funcs(), instance.handle(), save);
        for (int spotIndex = 0; spotIndex < 4; ++spotIndex) {
            Spot spot = randomSpot(check.random(), 0);
            SampleContext context;
            LWNodalAccess access = accessFor(spot, context);
            for (const auto& output : node.outputs()) {
                if (!allFinite(probe(node, *output, access))) {
                    return false;
                }
            }
        }
    }
    return true;
}

// The interface thread changes a node through its panel, and loads saved settings into it, while
// render threads evaluate it: the host lets the user do so during a preview render. Each value a
// thread reads is one the panel set or the one before, so a sound node neither faults nor gives
// a value that is not a number; what it gives in between is not judged.
void whileRendering(CheckRun& check) {
    HostRun run(check.modulePath());
    auto instance = needInstance(run, check.server());
    ModuleNode& node = nodeOf(*instance);
    Random& random = check.random();
    const int threads = check.scaled(2, 8);
    run.host().scene().setRenderThreads(threads);

    check.step("settings to load, saved after random settings");
    std::vector<io::Bytes> saves;
    for (int i = 0; i < 4 && instance->funcs().save != nullptr; ++i) {
        randomiseSettings(check, run, *instance);
        saves.push_back(saveWatched(instance->funcs(), instance->handle(),
                                    i % 2 == 0 ? io::Form::Object : io::Form::Scene)
                            .bytes);
    }
    connectConstants(run.host().nodes(), node, randomInputs(random, node, ValueKind::Finite));
    OpenPanel open(run, check.server(), *instance);
    if (open.panel() == nullptr) {
        throw NotApplicable("the server shows no XPanel");
    }
    XPanelDriver driver = open.driver();
    std::vector<const XPanelControlRecord*> controls;
    for (const XPanelControlRecord& control : driver.panel().controls) {
        // Animatable values live in the host's parameters, which a render holds still.
        const ControlValue shown = driver.shown(control.id);
        if (control.click == nullptr && !std::holds_alternative<std::monostate>(shown) &&
            !std::holds_alternative<ParameterRef>(shown)) {
            controls.push_back(&control);
        }
    }

    check.step("init and new time in render mode");
    if (node.init(LW_RENDER_MODE_FINAL) != nullptr || node.newTime(1, 1.0 / 30.0) != nullptr) {
        node.cleanup();
        throw NotApplicable("the node does not start a render");
    }
    check.step("every output on one thread under each saved setting");
    const bool judgeNumbers = numbersOnOneThread(check, node, *instance, saves);

    if (node.outputs().empty()) {
        node.cleanup();
        throw NotApplicable("the node has no outputs to evaluate");
    }
    RaceFindings findings;
    // Every change is made while a render thread is inside an evaluation, so that a change that
    // frees or tears what evaluate reads meets a reader each time, however the machine schedules
    // the threads; on a busy machine, a thread left to run its own course may have finished
    // before the interface thread runs at all. The threads evaluate until the changes are done,
    // and a fixed number of spots at least.
    const int leastSpotsPerThread = check.scaled(40, 400);
    const int changesToMake = check.scaled(200, 4000);
    std::atomic<int> evaluating{0};
    std::atomic<bool> changesDone{false};
    std::atomic<long> spots{0};
    StartingGate start(threads + 1);
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back([&, t] {
            Random own(check.seed() + static_cast<std::uint64_t>(t) + 1);
            start.arriveAndWait();
            for (int s = 0; s < leastSpotsPerThread || !changesDone.load(); ++s) {
                Spot spot = randomSpot(own, t);
                SampleContext context;
                LWNodalAccess access = accessFor(spot, context);
                for (const auto& output : node.outputs()) {
                    ++evaluating;
                    const Probe result = probe(node, *output, access);
                    --evaluating;
                    if (result.guardBroken) {
                        findings.note("output '" + output->name() +
                                      "' wrote past the host's value slot while the panel "
                                      "changed the node");
                    } else if (judgeNumbers && result.written && !allFinite(result)) {
                        findings.note("output '" + output->name() +
                                      "' gave a value that is not a number while the panel "
                                      "changed the node (torn or freed state?)");
                    }
                }
                ++spots;
            }
        });
    }
    start.arriveAndWait();
    int changes = 0;
    for (; changes < changesToMake; ++changes) {
        while (evaluating.load() == 0) {
            std::this_thread::yield();
        }
        if (!saves.empty() && random.chance(0.2)) {
            const io::Bytes& save = random.pick(saves);
            check.step("saved settings loaded while rendering");
            for (const std::string& fault :
                 loadWatched(instance->funcs(), instance->handle(), save).faults) {
                findings.note("loading while rendering: " + fault);
            }
        } else if (!controls.empty()) {
            const XPanelControlRecord& control = *random.pick(controls);
            const ControlValue value = randomValidValue(random, driver, control);
            if (!std::holds_alternative<std::monostate>(value)) {
                check.step("control '" + control.label + "' set to " + valueText(value) +
                           " while rendering");
                driver.set(control.id, value);
            }
        }
    }
    changesDone = true;
    for (std::thread& worker : workers) {
        worker.join();
    }
    node.cleanup();
    check.step(std::to_string(spots.load()) + " spots evaluated beside " + std::to_string(changes) +
               " changes");
    findings.report(check);
    open.close();
    instance.reset();
    run.unload();
}

} // namespace

std::vector<Check> panelChecks() {
    return {
        {"panels.xpanel", Family::Panels, 1,
         "every control of the XPanel takes random valid values and shows them back, survives NaN, "
         "infinities, huge, negative and out-of-range values (its get answering a value of its "
         "type right after each set, which stays until the next call into the module), takes "
         "texts of long lengths, draws, and keeps its values when the panel closes and reopens; "
         "every button can be pressed",
         hasInterface, playXPanel},
        {"panels.classic", Family::Panels, 2,
         "the classic panel of a master's options opens, lists, takes every button and file "
         "choice, draws, closes and "
         "cancels, again and again",
         hasInterface, playClassicPanel},
        {"panels.while-rendering", Family::Panels, 2,
         "render threads evaluating a node while the panel changes its controls and settings are "
         "loaded into it meet no fault and no value that is not a number",
         isNodeWithPanel, whileRendering},
    };
}

} // namespace quarn::host::validate
