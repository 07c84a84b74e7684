#include "host/panels/xpanel_service.h"

#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <utility>

#include "host/io/value_text.h"
#include "host/panels/panel_lookup.h"
#include "host/panels/xpanel_drawing.h"

namespace quarn::host {

namespace {

// No real panel has this many controls, data records or pop-up entries; a table without its
// closing record must not run the host off the end.
constexpr std::size_t maxRecords = 1024;

std::string text(const char* value) {
    return value != nullptr ? value : "";
}

bool endsWith(const std::string& value, const std::string& suffix) {
    return value.size() >= suffix.size() &&
           value.compare(value.size() - suffix.size(), suffix.size(), suffix) == 0;
}

} // namespace

ValueLayout layoutOf(const std::string& dataType) {
    if (endsWith(dataType, "-env")) {
        return ValueLayout::Parameter;
    }
    if (dataType == "integer") {
        return ValueLayout::Integer;
    }
    if (dataType == "float" || dataType == "distance" || dataType == "percent" ||
        dataType == "angle" || dataType == "time") {
        return ValueLayout::Number;
    }
    if (dataType == "float3" || dataType == "distance3" || dataType == "color") {
        return ValueLayout::Triple;
    }
    if (dataType == "string") {
        return ValueLayout::Text;
    }
    return ValueLayout::None;
}

XPanelControlRecord* XPanelRecord::control(unsigned int id) {
    for (XPanelControlRecord& record : controls) {
        if (record.id == id) {
            return &record;
        }
    }
    return nullptr;
}

const XPanelControlRecord* XPanelRecord::control(unsigned int id) const {
    return const_cast<XPanelRecord*>(this)->control(id);
}

LWXPanelID XPanelService::create(int type, const LWXPanelControl* controls) {
    if (type != LWXP_PANEL_VIEW && type != LWXP_PANEL_FORM) {
        throw std::invalid_argument("create: panel type " + std::to_string(type) +
                                    " is neither a view (1) nor a form (2)");
    }
    auto record = std::make_unique<XPanelRecord>();
    record->type = type;
    for (std::size_t index = 0; controls != nullptr; ++index) {
        if (index == maxRecords) {
            throw std::invalid_argument("create: the control table has no closing record within " +
                                        std::to_string(maxRecords) + " records");
        }
        const LWXPanelControl& control = controls[index];
        if (control.cid == 0 && control.label == nullptr && control.ctrlclass == nullptr) {
            break;
        }
        XPanelControlRecord entry;
        entry.id = control.cid;
        entry.label = text(control.label);
        entry.controlClass = text(control.ctrlclass);
        record->controls.push_back(std::move(entry));
    }
    LWXPanelID id = record.get();
    m_panels.emplace(id, std::move(record));
    return id;
}

void XPanelService::describe(LWXPanelID id, const LWXPanelDataDesc* data, LWXpGetFunc* get,
                             LWXpSetFunc* set) {
    XPanelRecord& record = panel(id);
    record.get = get;
    record.set = set;
    record.data.clear();
    for (XPanelControlRecord& control : record.controls) {
        control.hasData = false;
    }
    for (std::size_t index = 0; data != nullptr; ++index) {
        if (index == maxRecords) {
            throw std::invalid_argument("describe: the data table has no closing record within " +
                                        std::to_string(maxRecords) + " records");
        }
        const LWXPanelDataDesc& entry = data[index];
        if (entry.vid == 0 && entry.name == nullptr && entry.datatype == nullptr) {
            break;
        }
        record.data.push_back({entry.vid, text(entry.name), text(entry.datatype)});
        // A control shows the value whose ID equals its own.
        if (XPanelControlRecord* control = record.control(entry.vid)) {
            control->hasData = true;
            control->dataName = text(entry.name);
            control->dataType = text(entry.datatype);
        }
    }
}

void XPanelService::hint(LWXPanelID id, unsigned int scope, const LWXPanelHint* hints) {
    XPanelRecord& record = panel(id);
    // Walk the whole list before applying any of it: a list without its end changes nothing.
    for (const Hint& hint : walkHints(hints, scope)) {
        record.hints.push_back(hint);
        applyHint(record, hint);
    }
}

XPanelControlRecord* XPanelService::hintedControl(XPanelRecord& record, const Hint& hint,
                                                  std::uint32_t id) {
    XPanelControlRecord* control = record.control(id);
    if (control == nullptr) {
        recordFault("hint " + io::hexWord(hint.tag) + " names control " + io::hexWord(id) +
                    ", which the panel does not have");
    }
    return control;
}

void XPanelService::applyHint(XPanelRecord& record, const Hint& hint) {
    switch (hint.tag) {
    case LWXP_HINT_CHANGE_NOTIFY:
        record.changeNotify = hint.function<LWXpChangeNotifyFunc>(0);
        return;
    case LWXP_HINT_DESTROY_NOTIFY:
        record.destroyNotify = hint.function<LWXpDestroyNotifyFunc>(0);
        record.destroyData = hint.arguments[1];
        return;
    case LWXP_HINT_DIVIDER_ADD:
    case LWXP_HINT_DIVIDER_REMOVE: {
        std::vector<std::uint32_t> ids{hint.word(0)};
        for (void* word : hint.list) {
            ids.push_back(static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(word)));
        }
        for (std::uint32_t id : ids) {
            if (XPanelControlRecord* control = hintedControl(record, hint, id)) {
                control->divider = hint.tag == LWXP_HINT_DIVIDER_ADD;
            }
        }
        return;
    }
    default:
        break;
    }
    const bool namesControl = hint.tag == LWXP_HINT_ENTRIES || hint.tag == LWXP_HINT_BUTTON_CLICK ||
                              hint.tag == LWXP_HINT_POPUP_FUNCS ||
                              hint.tag == LWXP_HINT_DRAW_FUNC || hint.tag == LWXP_HINT_ZOOM_FUNC ||
                              hint.tag == LWXP_HINT_CONTROL_STYLE || hint.tag == LWXP_HINT_RANGE;
    if (!namesControl) {
        return; // Unknown to this host: recorded with the panel's hints, without effect.
    }
    XPanelControlRecord* control = hintedControl(record, hint, hint.word(0));
    if (control == nullptr) {
        return;
    }
    switch (hint.tag) {
    case LWXP_HINT_ENTRIES: {
        control->entries.clear();
        const auto* entries = static_cast<const char* const*>(hint.arguments[1]);
        for (std::size_t index = 0; entries != nullptr && entries[index] != nullptr; ++index) {
            if (index == maxRecords) {
                recordFault("hint " + io::hexWord(hint.tag) + ": the entries of control " +
                            io::hexWord(control->id) + " have no closing null");
                break;
            }
            control->entries.emplace_back(entries[index]);
        }
        return;
    }
    case LWXP_HINT_BUTTON_CLICK:
        control->click = hint.function<LWXpBtnClickFunc>(1);
        return;
    case LWXP_HINT_POPUP_FUNCS:
        control->popCount = hint.function<LWXpPopCountFunc>(1);
        control->popName = hint.function<LWXpPopNameFunc>(2);
        return;
    case LWXP_HINT_DRAW_FUNC:
        control->draw = hint.function<LWXpControlDrawFunc>(1);
        return;
    case LWXP_HINT_ZOOM_FUNC:
        control->zoom = hint.function<LWXpControlZoomFunc>(1);
        return;
    case LWXP_HINT_CONTROL_STYLE:
        control->style = hint.word(2);
        return;
    case LWXP_HINT_RANGE: {
        // Signed words of the module's width: read back through intptr_t.
        auto number = [&hint](std::size_t index) {
            return static_cast<long long>(reinterpret_cast<std::intptr_t>(hint.arguments[index]));
        };
        XPanelControlRecord::Range range{number(1), number(2), number(3)};
        if (range.minimum > range.maximum || range.step < 0) {
            recordFault("hint " + io::hexWord(hint.tag) + ": control " + io::hexWord(control->id) +
                        " declares the range " + std::to_string(range.minimum) + " to " +
                        std::to_string(range.maximum) + " by " + std::to_string(range.step));
            return;
        }
        control->range = range;
        return;
    }
    default:
        return;
    }
}

void* XPanelService::getData(LWXPanelID id, unsigned int control) {
    XPanelRecord& record = panel(id);
    if (control == 0) {
        return record.ownData;
    }
    XPanelControlRecord* target = record.control(control);
    if (target == nullptr) {
        throw std::invalid_argument("getData: the panel has no control " + io::hexWord(control));
    }
    return target->userData;
}

void XPanelService::setData(LWXPanelID id, unsigned int control, void* data) {
    XPanelRecord& record = panel(id);
    if (control == 0) {
        record.ownData = data;
        return;
    }
    XPanelControlRecord* target = record.control(control);
    if (target == nullptr) {
        throw std::invalid_argument("setData: the panel has no control " + io::hexWord(control));
    }
    target->userData = data;
}

void* XPanelService::formGet(LWXPanelID id, unsigned int vid) {
    XPanelRecord& record = panel(id);
    const XPanelControlRecord* control = record.control(vid);
    if (record.type != LWXP_PANEL_FORM || control == nullptr || !control->hasData) {
        throw std::invalid_argument("formGet: " + io::hexWord(vid) +
                                    " is no value of a form panel");
    }
    FormValue& value = m_formValues[{id, vid}];
    switch (control->layout()) {
    case ValueLayout::Integer:
        return &value.integer;
    case ValueLayout::Number:
    case ValueLayout::Triple:
        return value.numbers.data();
    case ValueLayout::Text:
        return value.text.data();
    default:
        throw std::invalid_argument("formGet: a form cannot hold data of type '" +
                                    control->dataType + "'");
    }
}

void XPanelService::formSet(LWXPanelID id, unsigned int vid, const void* value) {
    XPanelRecord& record = panel(id);
    const XPanelControlRecord* control = record.control(vid);
    if (record.type != LWXP_PANEL_FORM || control == nullptr || !control->hasData ||
        value == nullptr) {
        throw std::invalid_argument("formSet: " + io::hexWord(vid) +
                                    " is no value of a form panel");
    }
    FormValue& stored = m_formValues[{id, vid}];
    switch (control->layout()) {
    case ValueLayout::Integer:
        std::memcpy(&stored.integer, value, sizeof stored.integer);
        return;
    case ValueLayout::Number:
        std::memcpy(stored.numbers.data(), value, sizeof(double));
        return;
    case ValueLayout::Triple:
        std::memcpy(stored.numbers.data(), value, sizeof stored.numbers);
        return;
    case ValueLayout::Text:
        stored.text = static_cast<const char*>(value);
        return;
    default:
        throw std::invalid_argument("formSet: a form cannot hold data of type '" +
                                    control->dataType + "'");
    }
}

void XPanelService::viewInstance(LWXPanelID id, void* instance) {
    panel(id).instance = instance;
}

void XPanelService::viewRefresh(LWXPanelID id) {
    ++panel(id).refreshes;
}

void XPanelService::destroyByModule(LWXPanelID id) {
    ++m_moduleDestroys;
    if (m_panels.erase(id) == 0) {
        throw std::invalid_argument("destroy: no such panel (destroyed twice?)");
    }
    forgetFormValues(id);
}

void XPanelService::forgetFormValues(LWXPanelID id) {
    for (auto value = m_formValues.begin(); value != m_formValues.end();) {
        value = value->first.first == id ? m_formValues.erase(value) : std::next(value);
    }
}

void XPanelService::destroy(LWXPanelID id) {
    auto found = m_panels.find(id);
    if (found == m_panels.end()) {
        return;
    }
    // Out of the table first: whatever the notification does, the panel is gone.
    std::unique_ptr<XPanelRecord> record = std::move(found->second);
    m_panels.erase(found);
    forgetFormValues(id);
    if (record->destroyNotify != nullptr) {
        record->destroyNotify(record->destroyData);
    }
}

void XPanelService::destroyAll() {
    while (!m_panels.empty()) {
        destroy(m_panels.begin()->first);
    }
}

XPanelRecord* XPanelService::find(LWXPanelID id) {
    return findPanel(m_panels, id);
}

const XPanelRecord* XPanelService::find(LWXPanelID id) const {
    return findPanel(m_panels, id);
}

XPanelRecord& XPanelService::panel(LWXPanelID id) {
    return panelOf(m_panels, id, "no such panel");
}

std::vector<LWXPanelID> XPanelService::panels() const {
    std::vector<LWXPanelID> ids;
    for (const auto& entry : m_panels) {
        ids.push_back(entry.first);
    }
    return ids;
}

} // namespace quarn::host
