#include "host/validate/probes/panel_play.h"

#include <algorithm>
#include <climits>
#include <cstdio>

#include "host/masters/master_service.h"
#include "host/panels/lwpanel_driver.h"
#include "host/validate/probes/node_probe.h"

namespace quarn::host::validate {

namespace {

bool contains(const std::string& text, const char* part) {
    return text.find(part) != std::string::npos;
}

} // namespace

OpenPanel::OpenPanel(HostRun& run, const ServerClasses& server, Instance& instance) : m_run(run) {
    if (server.interfaceClass().empty()) {
        return;
    }
    Host& host = run.host();
    if (MasterInstance* master = instance.master()) {
        // A classic panel of the options is played elsewhere: here it closes at once.
        host.lwpanels().setUser([](LWPanelDriver& user) { user.close(); });
        m_masterPanel = host.masters().options(*master).xpanel;
        m_panel = m_masterPanel;
        instance.keepPanel(m_panel);
        return;
    }
    // A node's panel lives as long as the node: the host hides it when the user closes it and
    // asks the interface again when the user reopens it.
    LWInterface record{instance.handle(), nullptr, nullptr, nullptr};
    const int result =
        run.module().activate(server.interfaceClass(), server.name, LWINTERFACE_VERSION, &record);
    if (result != LW_ACTIVATE_OK) {
        throw std::runtime_error("the " + server.interfaceClass() + " activation answered " +
                                 std::to_string(result));
    }
    if (record.panel != nullptr && host.xpanels().find(record.panel) == nullptr) {
        throw std::runtime_error(
            "the interface answered a panel the host does not have (one it destroyed?)");
    }
    m_panel = record.panel;
    instance.keepPanel(m_panel);
}

OpenPanel::~OpenPanel() {
    close();
}

void OpenPanel::close() {
    // Hidden, not destroyed: the host destroys a panel with its instance.
    m_masterPanel = nullptr;
    m_panel = nullptr;
}

XPanelDriver OpenPanel::driver() const {
    return XPanelDriver(m_run.host().xpanels(), m_panel);
}

std::string valueText(const ControlValue& value) {
    if (const int* integer = std::get_if<int>(&value)) {
        return std::to_string(*integer);
    }
    if (const double* number = std::get_if<double>(&value)) {
        return numberText(*number);
    }
    if (const auto* triple = std::get_if<std::array<double, 3>>(&value)) {
        return numberText((*triple)[0]) + ", " + numberText((*triple)[1]) + ", " +
               numberText((*triple)[2]);
    }
    if (const auto* text = std::get_if<std::string>(&value)) {
        return "\"" + *text + "\"";
    }
    if (std::get_if<ParameterRef>(&value) != nullptr) {
        return "(a parameter)";
    }
    return "(none)";
}

std::map<unsigned int, std::string> shownSettings(HostRun& run, const XPanelDriver& driver) {
    std::map<unsigned int, std::string> shown;
    for (const XPanelControlRecord& control : driver.panel().controls) {
        const ControlValue value = driver.shown(control.id);
        if (const auto* parameter = std::get_if<ParameterRef>(&value)) {
            const auto numbers = run.host().xpanels().parameters().read
                                     ? run.host().xpanels().parameters().read(parameter->id)
                                     : std::nullopt;
            std::string text = "parameter";
            if (numbers) {
                for (const double number : *numbers) {
                    text += " " + numberText(number);
                }
            }
            shown[control.id] = text;
        } else {
            shown[control.id] = valueText(value);
        }
    }
    return shown;
}

bool declaresValues(const XPanelDriver& driver, const XPanelControlRecord& control) {
    return control.range.has_value() ||
           (control.layout() == ValueLayout::Integer &&
            (contains(control.controlClass, "Boolean") || !driver.entries(control.id).empty()));
}

ControlValue randomValidValue(Random& random, const XPanelDriver& driver,
                              const XPanelControlRecord& control) {
    const auto& range = control.range;
    // A number within the declared range; 0 to 1 where none is declared.
    auto number = [&random, &range] {
        return range ? random.real(static_cast<double>(range->minimum),
                                   static_cast<double>(range->maximum))
                     : random.unit();
    };
    switch (control.layout()) {
    case ValueLayout::Integer: {
        if (contains(control.controlClass, "Boolean")) {
            return static_cast<int>(random.between(0, 1));
        }
        const std::vector<std::string> entries = driver.entries(control.id);
        if (!entries.empty()) {
            return static_cast<int>(
                random.between(0, static_cast<std::int64_t>(entries.size()) - 1));
        }
        if (range) {
            // On the step's grid from the minimum, within int.
            const long long low = std::max<long long>(range->minimum, INT_MIN);
            const long long high = std::min<long long>(range->maximum, INT_MAX);
            const long long step = std::max<long long>(range->step, 1);
            const long long steps = (high - low) / step;
            return static_cast<int>(low + step * random.between(0, steps));
        }
        return static_cast<int>(random.between(0, 1));
    }
    case ValueLayout::Number:
        return number();
    case ValueLayout::Triple:
        return std::array<double, 3>{number(), number(), number()};
    case ValueLayout::Text: {
        std::string text;
        const auto length = random.between(0, 12);
        for (std::int64_t i = 0; i < length; ++i) {
            text += static_cast<char>(random.between('a', 'z'));
        }
        return text;
    }
    default:
        return {};
    }
}

void randomiseSettings(CheckRun& check, HostRun& run, Instance& instance, int sweep) {
    OpenPanel open(run, check.server(), instance);
    if (open.panel() == nullptr) {
        return;
    }
    XPanelDriver driver = open.driver();
    for (const XPanelControlRecord& control : driver.panel().controls) {
        if (control.click != nullptr) {
            continue;
        }
        const ControlValue shown = driver.shown(control.id);
        if (const auto* parameter = std::get_if<ParameterRef>(&shown)) {
            ParameterAccess& parameters = run.host().xpanels().parameters();
            if (parameters.read && parameters.write) {
                if (auto numbers = parameters.read(parameter->id)) {
                    for (double& number : *numbers) {
                        number = check.random().unit();
                    }
                    parameters.write(parameter->id, *numbers);
                }
            }
            continue;
        }
        ControlValue value = randomValidValue(check.random(), driver, control);
        if (const std::vector<std::string> entries = driver.entries(control.id);
            sweep >= 0 && !entries.empty() && std::holds_alternative<int>(value)) {
            value = static_cast<int>(static_cast<std::size_t>(sweep) % entries.size());
        }
        if (!std::holds_alternative<std::monostate>(value) &&
            !std::holds_alternative<std::monostate>(shown)) {
            check.step("control '" + control.label + "' set to " + valueText(value));
            driver.set(control.id, value);
        }
    }
}

} // namespace quarn::host::validate
