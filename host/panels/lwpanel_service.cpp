#include "host/panels/lwpanel_service.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <utility>

#include "host/panels/bitmap_font.h"
#include "host/panels/lwpanel_driver.h"
#include "host/panels/lwpanel_layout.h"
#include "host/panels/panel_lookup.h"

namespace quarn::host {

namespace {

std::string text(const char* value) {
    return value != nullptr ? value : "";
}

std::string describe(const ClassicControlRecord& control) {
    return "control '" + control.label + "' (" + kindName(control.kind) + ")";
}

void expectType(const ClassicControlRecord& control, int tag, const LWValue* value, int type) {
    if (value->type != type) {
        throw std::invalid_argument(describe(control) + ": attribute " + std::to_string(tag) +
                                    " takes a value of type " + std::to_string(type) + ", not " +
                                    std::to_string(value->type));
    }
}

int checkedSize(const ClassicControlRecord& control, const char* what, int value, int low,
                int high) {
    if (value < low || value > high) {
        throw std::invalid_argument(describe(control) + ": " + what + " " + std::to_string(value) +
                                    " is outside " + std::to_string(low) + " to " +
                                    std::to_string(high));
    }
    return value;
}

} // namespace

const char* kindName(ClassicControlKind kind) {
    switch (kind) {
    case ClassicControlKind::Button:
        return "ButtonControl";
    case ClassicControlKind::SaveButton:
        return "SaveButtonControl";
    case ClassicControlKind::ListBox:
        return "ListBoxControl";
    }
    return "?";
}

ClassicControlRecord* ClassicPanelRecord::control(const std::string& label) const {
    for (ClassicControlRecord* record : controls) {
        if (record->label == label) {
            return record;
        }
    }
    return nullptr;
}

LWPanelID LWPanelService::create(const char* title) {
    auto record = std::make_unique<ClassicPanelRecord>();
    record->title = text(title);
    record->nextTop = classicLayout::margin;
    // Never reused in a run: a module's stale handle is a fault, never another panel.
    ++m_created;
    LWPanelID id =
        reinterpret_cast<LWPanelID>(static_cast<std::uintptr_t>(0x10000 + 16 * m_created));
    m_panels.emplace(id, std::move(record));
    m_order.push_back(id);
    return id;
}

void LWPanelService::destroy(LWPanelID id) {
    ++m_moduleDestroys;
    auto found = m_panels.find(id);
    if (found == m_panels.end()) {
        throw std::invalid_argument("destroy: no such panel (destroyed twice?)");
    }
    for (ClassicControlRecord* control : found->second->controls) {
        control->alive = false;
    }
    m_panels.erase(found);
    m_order.erase(std::remove(m_order.begin(), m_order.end(), id), m_order.end());
}

int LWPanelService::open(LWPanelID id, int flags) {
    ClassicPanelRecord& record = panel(id);
    if (record.isOpen) {
        throw std::invalid_argument("open: panel '" + record.title + "' is already open");
    }
    record.isOpen = true;
    ++record.opens;
    record.lastOpenFlags = flags;
    if ((flags & PANF_BLOCKING) == 0) {
        return 1;
    }
    bool cancelled = false;
    if (m_user) {
        // The user may be a test or a script; whatever it throws waits for the caller that
        // asked for the panel, never reaches the module.
        try {
            LWPanelDriver driver(*this, id);
            m_user(driver);
            cancelled = driver.cancelled();
        } catch (...) {
            m_userFailure = std::current_exception();
            cancelled = true;
        }
    }
    // The module may have destroyed the panel from one of its callbacks.
    if (ClassicPanelRecord* still = find(id)) {
        still->isOpen = false;
    }
    return cancelled && (flags & PANF_CANCEL) != 0 ? 0 : 1;
}

std::exception_ptr LWPanelService::takeUserFailure() {
    std::exception_ptr failure = m_userFailure;
    m_userFailure = nullptr;
    return failure;
}

void LWPanelService::draw(LWPanelID id, int mode) {
    ClassicPanelRecord& record = panel(id);
    if (mode < DR_RENDER || mode > DR_REFRESH) {
        throw std::invalid_argument("draw: mode " + std::to_string(mode) + " is not 0 to 3");
    }
    record.draws.push_back(mode);
}

void LWPanelService::close(LWPanelID id) {
    panel(id).isOpen = false;
}

void LWPanelService::get(LWPanelID id, int tag, void* value) {
    const ClassicPanelRecord& record = panel(id);
    if (value == nullptr) {
        throw std::invalid_argument("get: panel attribute " + std::to_string(tag) +
                                    " asked into no storage");
    }
    const ClassicSize size = classicPanelSize(record);
    switch (tag) {
    case PAN_USERDATA:
        std::memcpy(value, &record.userData, sizeof(void*));
        return;
    case PAN_X:
    case PAN_Y: {
        const int zero = 0;
        std::memcpy(value, &zero, sizeof zero);
        return;
    }
    case PAN_W:
        std::memcpy(value, &size.width, sizeof size.width);
        return;
    case PAN_H:
        std::memcpy(value, &size.height, sizeof size.height);
        return;
    default:
        throw std::invalid_argument("get: panel attribute " + std::to_string(tag) +
                                    " is not one this host knows");
    }
}

void LWPanelService::set(LWPanelID id, int tag, void* value) {
    ClassicPanelRecord& record = panel(id);
    if (value == nullptr) {
        throw std::invalid_argument("set: panel attribute " + std::to_string(tag) +
                                    " given no value");
    }
    if (tag == PAN_USERDATA) {
        std::memcpy(&record.userData, value, sizeof(void*));
        return;
    }
    if (tag == PAN_X || tag == PAN_Y || tag == PAN_W || tag == PAN_H) {
        throw std::invalid_argument("set: panel attribute " + std::to_string(tag) +
                                    " is read only");
    }
    throw std::invalid_argument("set: panel attribute " + std::to_string(tag) +
                                " is not one this host knows");
}

LWControl* LWPanelService::addControl(LWPanelID id, const char* kind, const LWPanControlDesc* desc,
                                      const char* label) {
    ClassicPanelRecord& record = panel(id);
    const std::string kindText = text(kind);
    auto entry = std::make_unique<ClassicControlRecord>();
    ClassicControlRecord& control = *entry;
    control.label = text(label);
    control.panel = id;
    int expected = 0;
    if (kindText == "ButtonControl") {
        control.kind = ClassicControlKind::Button;
        expected = LWT_INTEGER;
    } else if (kindText == "SaveButtonControl") {
        control.kind = ClassicControlKind::SaveButton;
        expected = LWT_STRING;
    } else if (kindText == "ListBoxControl") {
        control.kind = ClassicControlKind::ListBox;
        expected = LWT_LISTBOX;
    } else {
        throw std::invalid_argument("addControl: '" + kindText + "' is not a control kind this " +
                                    "host makes (ButtonControl, SaveButtonControl, " +
                                    "ListBoxControl)");
    }
    if (desc == nullptr) {
        throw std::invalid_argument("addControl: " + describe(control) + " has no descriptor");
    }
    if (desc->type != expected) {
        throw std::invalid_argument("addControl: " + describe(control) +
                                    " takes a descriptor of type " + std::to_string(expected) +
                                    ", not " + std::to_string(desc->type));
    }
    const int labelWidth = font::textWidth(control.label) + 2 * classicLayout::buttonPadding;
    switch (control.kind) {
    case ClassicControlKind::Button:
    case ClassicControlKind::SaveButton: {
        // Both descriptors start with the type and the width.
        const int width =
            control.kind == ClassicControlKind::Button ? desc->integer.width : desc->string.width;
        checkedSize(control, "width", width, 0, classicLayout::maxSide);
        control.width = width > 0 ? width : labelWidth;
        control.height = classicLayout::buttonHeight;
        break;
    }
    case ClassicControlKind::ListBox: {
        const LWPanListBoxDesc& list = desc->listbox;
        if (list.countFn == nullptr || list.nameFn == nullptr) {
            throw std::invalid_argument("addControl: " + describe(control) +
                                        " has no count or no name function");
        }
        control.width = checkedSize(control, "width", list.width, 1, classicLayout::maxSide);
        control.visibleRows =
            checkedSize(control, "visible rows", list.visItems, 1, classicLayout::maxRows);
        control.firstRow = checkedSize(control, "first row", list.top, 0, 1 << 20);
        control.count = list.countFn;
        control.name = list.nameFn;
        control.height = classicListHeight(control.visibleRows);
        break;
    }
    }
    control.x = classicLayout::margin;
    control.y = record.nextTop;
    record.nextTop = control.y + control.height + classicLayout::gap;
    control.handle = m_controlFunctions;
    control.handle.priv = &control;
    m_handles.emplace(&control.handle, &control);
    record.controls.push_back(&control);
    m_controls.push_back(std::move(entry));
    return &control.handle;
}

ClassicControlRecord& LWPanelService::control(LWControl* handle) {
    auto found = m_handles.find(handle);
    if (found == m_handles.end()) {
        throw std::invalid_argument("a control this host never made");
    }
    return *found->second;
}

namespace {

ClassicControlRecord& liveControl(LWPanelService& service, LWControl* handle, LWValue* value,
                                  int tag) {
    ClassicControlRecord& control = service.control(handle);
    if (!control.alive) {
        throw std::invalid_argument(describe(control) + ": its panel is gone");
    }
    if (value == nullptr) {
        throw std::invalid_argument(describe(control) + ": attribute " + std::to_string(tag) +
                                    " given no value record");
    }
    return control;
}

void answerInteger(const ClassicControlRecord& control, int tag, LWValue* value, int number) {
    expectType(control, tag, value, LWT_INTEGER);
    value->intv.value = number;
}

void answerPointer(const ClassicControlRecord& control, int tag, LWValue* value, void* pointer) {
    expectType(control, tag, value, LWT_POINTER);
    value->ptr.ptr = pointer;
}

} // namespace

void LWPanelService::controlGet(LWControl* handle, int tag, LWValue* value) {
    ClassicControlRecord& control = liveControl(*this, handle, value, tag);
    switch (tag) {
    case CTL_X:
        return answerInteger(control, tag, value, control.x);
    case CTL_Y:
        return answerInteger(control, tag, value, control.y);
    case CTL_W:
        return answerInteger(control, tag, value, control.width);
    case CTL_H:
        return answerInteger(control, tag, value, control.height);
    case CTL_VALUE:
        if (control.kind == ClassicControlKind::SaveButton) {
            expectType(control, tag, value, LWT_STRING);
            if (value->str.buf == nullptr || value->str.bufLen <= 0) {
                throw std::invalid_argument(describe(control) + ": its text asked into no buffer");
            }
            control.textBufferSize = value->str.bufLen;
            const std::size_t room = static_cast<std::size_t>(value->str.bufLen);
            // A path cut to fit would name another file: the module gets none instead.
            if (control.path.size() + 1 > room) {
                value->str.buf[0] = '\0';
                throw std::invalid_argument(describe(control) + ": the chosen path of " +
                                            std::to_string(control.path.size()) +
                                            " bytes does not fit a buffer of " +
                                            std::to_string(room) + " bytes");
            }
            std::memcpy(value->str.buf, control.path.c_str(), control.path.size() + 1);
            return;
        }
        return answerInteger(control, tag, value,
                             control.kind == ClassicControlKind::ListBox ? control.selectedRow : 0);
    case CTL_EVENT:
        return answerPointer(control, tag, value, reinterpret_cast<void*>(control.event));
    case CTL_USERDATA:
        return answerPointer(control, tag, value, control.userData);
    case CTL_PANEL:
        return answerPointer(control, tag, value, control.panel);
    default:
        throw std::invalid_argument(describe(control) + ": attribute " + std::to_string(tag) +
                                    " is not one this host knows");
    }
}

void LWPanelService::controlSet(LWControl* handle, int tag, LWValue* value) {
    ClassicControlRecord& control = liveControl(*this, handle, value, tag);
    switch (tag) {
    case CTL_X:
    case CTL_Y: {
        expectType(control, tag, value, LWT_INTEGER);
        const int position = checkedSize(control, tag == CTL_X ? "left" : "top", value->intv.value,
                                         0, classicLayout::maxSide);
        (tag == CTL_X ? control.x : control.y) = position;
        return;
    }
    case CTL_W:
    case CTL_H: {
        expectType(control, tag, value, LWT_INTEGER);
        const int size = checkedSize(control, tag == CTL_W ? "width" : "height", value->intv.value,
                                     1, classicLayout::maxSide);
        (tag == CTL_W ? control.width : control.height) = size;
        return;
    }
    case CTL_VALUE:
        if (control.kind == ClassicControlKind::SaveButton) {
            expectType(control, tag, value, LWT_STRING);
            if (value->str.buf == nullptr || value->str.bufLen < 0) {
                throw std::invalid_argument(describe(control) + ": its text given no buffer");
            }
            const char* begin = value->str.buf;
            const char* end = begin + value->str.bufLen;
            control.path.assign(begin, std::find(begin, end, '\0'));
            return;
        }
        expectType(control, tag, value, LWT_INTEGER);
        if (control.kind == ClassicControlKind::ListBox) {
            control.selectedRow = value->intv.value;
        }
        return;
    case CTL_EVENT:
        expectType(control, tag, value, LWT_POINTER);
        control.event = reinterpret_cast<LWPanControlEventFunc*>(value->ptr.ptr);
        return;
    case CTL_USERDATA:
        expectType(control, tag, value, LWT_POINTER);
        control.userData = value->ptr.ptr;
        return;
    case CTL_PANEL:
        throw std::invalid_argument(describe(control) + ": attribute 17 (the panel) is read only");
    default:
        throw std::invalid_argument(describe(control) + ": attribute " + std::to_string(tag) +
                                    " is not one this host knows");
    }
}

void LWPanelService::controlDraw(LWControl* handle, int mode) {
    ClassicControlRecord& control = this->control(handle);
    if (!control.alive) {
        throw std::invalid_argument(describe(control) + ": its panel is gone");
    }
    if (mode < DR_RENDER || mode > DR_REFRESH) {
        throw std::invalid_argument(describe(control) + ": draw mode " + std::to_string(mode) +
                                    " is not 0 to 3");
    }
}

void LWPanelService::destroyAll() {
    for (auto& entry : m_panels) {
        for (ClassicControlRecord* control : entry.second->controls) {
            control->alive = false;
        }
    }
    m_panels.clear();
    m_order.clear();
}

ClassicPanelRecord* LWPanelService::find(LWPanelID id) {
    return findPanel(m_panels, id);
}

const ClassicPanelRecord* LWPanelService::find(LWPanelID id) const {
    return findPanel(m_panels, id);
}

ClassicPanelRecord& LWPanelService::panel(LWPanelID id) {
    return panelOf(m_panels, id, "no such classic panel");
}

const ClassicPanelRecord& LWPanelService::panel(LWPanelID id) const {
    return panelOf(m_panels, id, "no such classic panel");
}

std::vector<LWPanelID> LWPanelService::panels() const {
    return m_order;
}

} // namespace quarn::host
