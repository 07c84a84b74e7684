#include "plx/lwpanel.h"

#include <cstring>
#include <vector>

namespace plx {

namespace {

bool callable(LWControl* control) {
    return control != nullptr && control->get != nullptr && control->set != nullptr;
}

} // namespace

int PanelControl::getInt(int tag) const {
    if (!callable(m_control)) {
        return 0;
    }
    LWValue value{};
    value.intv.type = LWT_INTEGER;
    m_control->get(m_control, tag, &value);
    return value.type == LWT_INTEGER ? value.intv.value : 0;
}

void PanelControl::setInt(int tag, int number) const {
    if (!callable(m_control)) {
        return;
    }
    LWValue value{};
    value.intv.type = LWT_INTEGER;
    value.intv.value = number;
    m_control->set(m_control, tag, &value);
}

void* PanelControl::getPointer(int tag) const {
    if (!callable(m_control)) {
        return nullptr;
    }
    LWValue value{};
    value.ptr.type = LWT_POINTER;
    m_control->get(m_control, tag, &value);
    return value.type == LWT_POINTER ? value.ptr.ptr : nullptr;
}

void PanelControl::setPointer(int tag, void* pointer) const {
    if (!callable(m_control)) {
        return;
    }
    LWValue value{};
    value.ptr.type = LWT_POINTER;
    value.ptr.ptr = pointer;
    m_control->set(m_control, tag, &value);
}

std::string PanelControl::getText(int tag, const std::string& seed) const {
    if (!callable(m_control)) {
        return std::string();
    }
    std::vector<char> buffer(seed.empty() ? emptySeedBuffer : seed.size() + 1, '\0');
    std::memcpy(buffer.data(), seed.data(), seed.size());
    LWValue value{};
    value.str.type = LWT_STRING;
    value.str.buf = buffer.data();
    value.str.bufLen = static_cast<int>(buffer.size());
    m_control->get(m_control, tag, &value);
    if (value.type != LWT_STRING) {
        return std::string();
    }
    // Whatever the host wrote, the text ends inside the buffer.
    buffer.back() = '\0';
    return std::string(buffer.data());
}

void PanelControl::placeRightOf(const PanelControl& other, int gap) const {
    setLeft(other.left() + other.width() + gap);
    setTop(other.top());
}

LWPanel& LWPanel::operator=(const LWPanel& other) {
    if (this != &other) {
        destroy();
        m_panel = other.m_panel;
        m_title = other.m_title;
        m_owned = false;
    }
    return *this;
}

LWPanel::~LWPanel() {
    destroy();
}

void LWPanel::create(const std::string& title) {
    destroy();
    m_title = title;
    if (table() == nullptr) {
        return;
    }
    m_panel = table()->create(m_title.c_str(), const_cast<LWPanelFuncs*>(table()));
    m_owned = m_panel != nullptr;
}

void LWPanel::destroy() {
    if (m_owned && m_panel != nullptr && table() != nullptr) {
        table()->destroy(m_panel);
    }
    m_panel = nullptr;
    m_owned = false;
}

void LWPanel::setUserData(void* data) const {
    if (m_panel != nullptr && table() != nullptr) {
        table()->set(m_panel, PAN_USERDATA, &data);
    }
}

void* LWPanel::userData() const {
    void* data = nullptr;
    if (m_panel != nullptr && table() != nullptr) {
        table()->get(m_panel, PAN_USERDATA, &data);
    }
    return data;
}

PanelControl LWPanel::addControl(const char* kind, LWPanControlDesc* desc,
                                 const char* label) const {
    if (m_panel == nullptr || table() == nullptr) {
        return PanelControl();
    }
    return PanelControl(table()->addControl(m_panel, kind, desc, label));
}

int LWPanel::open(int flags) const {
    return m_panel != nullptr && table() != nullptr ? table()->open(m_panel, flags) : 0;
}

void LWPanel::draw(int mode) const {
    if (m_panel != nullptr && table() != nullptr) {
        table()->draw(m_panel, mode);
    }
}

void LWPanel::close() const {
    if (m_panel != nullptr && table() != nullptr) {
        table()->close(m_panel);
    }
}

} // namespace plx
