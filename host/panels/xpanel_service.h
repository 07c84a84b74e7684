// "LWXPanel": the panels the module builds from its control and data tables, with every hint
// recorded per control. Panels belong to the interface thread; the service takes no locks.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/panels/xpanel_hints.h"
#include "hostapi/lwxpanel.h"

namespace quarn::host {

// How a data type's value is exchanged with the module.
enum class ValueLayout {
    None,      // no data record, or a type the host does not know
    Integer,   // "integer": an int
    Number,    // "float", "distance", "percent", "angle", "time": a double
    Triple,    // "float3", "distance3", "color": three doubles
    Text,      // "string": characters closed by NUL
    Parameter, // "float-env", "float3-env", ...: the animatable parameter's host ID
};

ValueLayout layoutOf(const std::string& dataType);

struct XPanelControlRecord {
    unsigned int id = 0;
    std::string label;
    std::string controlClass;
    // From the data table: the record with the same ID.
    bool hasData = false;
    std::string dataName;
    std::string dataType;
    // From the hints.
    std::vector<std::string> entries;     // pop-up entries of LWXP_HINT_ENTRIES
    LWXpPopCountFunc* popCount = nullptr; // pop-up functions of LWXP_HINT_POPUP_FUNCS
    LWXpPopNameFunc* popName = nullptr;
    LWXpBtnClickFunc* click = nullptr;   // LWXP_HINT_BUTTON_CLICK
    LWXpControlDrawFunc* draw = nullptr; // LWXP_HINT_DRAW_FUNC
    LWXpControlZoomFunc* zoom = nullptr; // LWXP_HINT_ZOOM_FUNC
    std::uint32_t style = 0;             // LWXP_HINT_CONTROL_STYLE
    // LWXP_HINT_RANGE: the values the control declares it takes.
    struct Range {
        long long minimum = 0;
        long long maximum = 0;
        long long step = 0;
    };
    std::optional<Range> range;
    bool divider = false;     // LWXP_HINT_DIVIDER_ADD, LWXP_HINT_DIVIDER_REMOVE
    void* userData = nullptr; // setData with the control's ID

    ValueLayout layout() const { return hasData ? layoutOf(dataType) : ValueLayout::None; }
};

struct XPanelDataRecord {
    unsigned int id = 0;
    std::string name;
    std::string type;
};

struct XPanelRecord {
    int type = LWXP_PANEL_VIEW;
    std::vector<XPanelControlRecord> controls;
    std::vector<XPanelDataRecord> data;
    LWXpGetFunc* get = nullptr;
    LWXpSetFunc* set = nullptr;
    void* instance = nullptr;
    void* ownData = nullptr;
    LWXpChangeNotifyFunc* changeNotify = nullptr;
    LWXpDestroyNotifyFunc* destroyNotify = nullptr;
    void* destroyData = nullptr;
    // Every hint applied, in order, includes walked.
    std::vector<Hint> hints;
    int refreshes = 0;

    XPanelControlRecord* control(unsigned int id);
    const XPanelControlRecord* control(unsigned int id) const;
};

// The animatable parameters behind "-env" data belong to the parameter service; it reads and
// writes them for the panel through these, once it is there.
struct ParameterAccess {
    std::function<std::optional<std::vector<double>>(void* parameter)> read;
    std::function<bool(void* parameter, const std::vector<double>& values)> write;
};

class XPanelService {
public:
    XPanelService() = default;
    XPanelService(const XPanelService&) = delete;
    XPanelService& operator=(const XPanelService&) = delete;

    // The table's entries. They throw for what the module handed wrongly; the table's C
    // functions turn that into a recorded fault.
    LWXPanelID create(int type, const LWXPanelControl* controls);
    void describe(LWXPanelID panel, const LWXPanelDataDesc* data, LWXpGetFunc* get,
                  LWXpSetFunc* set);
    void hint(LWXPanelID panel, unsigned int id, const LWXPanelHint* hints);
    void* getData(LWXPanelID panel, unsigned int id);
    void setData(LWXPanelID panel, unsigned int id, void* data);
    void* formGet(LWXPanelID panel, unsigned int vid);
    void formSet(LWXPanelID panel, unsigned int vid, const void* value);
    void viewInstance(LWXPanelID panel, void* instance);
    void viewRefresh(LWXPanelID panel);
    // The module destroys its own panel: no destroy notification.
    void destroyByModule(LWXPanelID panel);

    // The host destroys a panel (the user closed it, its instance goes): the destroy
    // notification the module asked for comes first.
    void destroy(LWXPanelID panel);
    // The host tears down: every panel, as destroy does.
    void destroyAll();

    XPanelRecord* find(LWXPanelID panel);
    const XPanelRecord* find(LWXPanelID panel) const;
    // Throws std::out_of_range for a panel the host does not have.
    XPanelRecord& panel(LWXPanelID panel);
    std::vector<LWXPanelID> panels() const;

    // Calls the host refused, in order: an unknown panel, a table without its end, a hint
    // naming a control the panel lacks.
    void recordFault(const std::string& fault) { m_faults.push_back(fault); }
    const std::vector<std::string>& faults() const { return m_faults; }

    // The module asked the host to destroy a panel.
    int moduleDestroys() const { return m_moduleDestroys; }

    ParameterAccess& parameters() { return m_parameters; }
    const ParameterAccess& parameters() const { return m_parameters; }

private:
    // One value of a form panel, kept by the host.
    struct FormValue {
        int integer = 0;
        std::array<double, 3> numbers{};
        std::string text;
    };

    void forgetFormValues(LWXPanelID panel);
    void applyHint(XPanelRecord& panel, const Hint& hint);
    // The control a hint names, or null (recorded as a fault).
    XPanelControlRecord* hintedControl(XPanelRecord& panel, const Hint& hint, std::uint32_t id);

    std::map<LWXPanelID, std::unique_ptr<XPanelRecord>> m_panels;
    std::map<std::pair<LWXPanelID, unsigned int>, FormValue> m_formValues;
    std::vector<std::string> m_faults;
    int m_moduleDestroys = 0;
    ParameterAccess m_parameters;
};

} // namespace quarn::host
