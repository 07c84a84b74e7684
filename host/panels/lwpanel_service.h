// "LWPanelServices": classic panels, built control by control by the module, their attributes
// read and written through value records, and a blocking open answered by whoever plays the
// user. Panels belong to the interface thread; the service takes no locks.
#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "hostapi/lwpanel.h"

namespace quarn::host {

class LWPanelDriver;

enum class ClassicControlKind { Button, SaveButton, ListBox };

const char* kindName(ClassicControlKind kind);

struct ClassicControlRecord {
    // What the module holds; its get and set lead back here.
    LWControl handle{};
    LWPanelID panel = nullptr;
    ClassicControlKind kind = ClassicControlKind::Button;
    std::string label;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    // List boxes.
    int visibleRows = 0;
    int firstRow = 0;
    int selectedRow = -1;
    LWPanListCountFunc* count = nullptr;
    LWPanListNameFunc* name = nullptr;
    LWPanControlEventFunc* event = nullptr;
    void* userData = nullptr;
    // File buttons: the path chosen in the save requester.
    std::string path;
    // The size of the buffer the module last handed to read the value as text; 0 before.
    int textBufferSize = 0;
    // False once its panel is gone; the handle stays valid, so a late call is only a fault.
    bool alive = true;
};

struct ClassicPanelRecord {
    std::string title;
    void* userData = nullptr;
    // In the order the module added them.
    std::vector<ClassicControlRecord*> controls;
    bool isOpen = false;
    int opens = 0;
    int lastOpenFlags = 0;
    // Draw modes the module asked for, in order.
    std::vector<int> draws;
    // Where the next control goes.
    int nextTop = 0;

    ClassicControlRecord* control(const std::string& label) const;
};

// Plays the user while a panel is open and blocking: clicks, chooses files, closes.
using PanelUser = std::function<void(LWPanelDriver&)>;

class LWPanelService {
public:
    // controlFunctions: the draw, get and set functions every control handle carries (the
    // host's table of classic panels provides them).
    explicit LWPanelService(const LWControl& controlFunctions)
        : m_controlFunctions(controlFunctions) {}
    LWPanelService(const LWPanelService&) = delete;
    LWPanelService& operator=(const LWPanelService&) = delete;

    // The table's entries and the controls' functions. They throw for what the module handed
    // wrongly; the C functions turn that into a recorded fault.
    LWPanelID create(const char* title);
    void destroy(LWPanelID panel);
    int open(LWPanelID panel, int flags);
    void draw(LWPanelID panel, int mode);
    void close(LWPanelID panel);
    void get(LWPanelID panel, int tag, void* value);
    void set(LWPanelID panel, int tag, void* value);
    LWControl* addControl(LWPanelID panel, const char* kind, const LWPanControlDesc* desc,
                          const char* label);
    void controlGet(LWControl* control, int tag, LWValue* value);
    void controlSet(LWControl* control, int tag, LWValue* value);
    void controlDraw(LWControl* control, int mode);

    // Who answers a blocking open. Without one, nobody sits at this host: the panel closes at
    // once. What the user throws closes the panel; the open answers 0 and the failure waits
    // in takeUserFailure.
    void setUser(PanelUser user) { m_user = std::move(user); }
    std::exception_ptr takeUserFailure();

    // The host tears down: every panel goes, without telling the module.
    void destroyAll();

    ClassicPanelRecord* find(LWPanelID panel);
    const ClassicPanelRecord* find(LWPanelID panel) const;
    // Throws std::out_of_range for a panel the host does not have.
    ClassicPanelRecord& panel(LWPanelID panel);
    const ClassicPanelRecord& panel(LWPanelID panel) const;
    // Live panels in the order they were created.
    std::vector<LWPanelID> panels() const;
    // The control behind a handle, alive or not; throws std::invalid_argument for a handle
    // the host never made.
    ClassicControlRecord& control(LWControl* control);

    void recordFault(const std::string& fault) { m_faults.push_back(fault); }
    const std::vector<std::string>& faults() const { return m_faults; }
    int moduleDestroys() const { return m_moduleDestroys; }

private:
    LWControl m_controlFunctions;
    std::map<LWPanelID, std::unique_ptr<ClassicPanelRecord>> m_panels;
    std::vector<LWPanelID> m_order;
    // Never freed while the service lives: a module may hold a control of a destroyed panel.
    std::vector<std::unique_ptr<ClassicControlRecord>> m_controls;
    std::map<const LWControl*, ClassicControlRecord*> m_handles;
    std::vector<std::string> m_faults;
    int m_moduleDestroys = 0;
    std::uintptr_t m_created = 0;
    PanelUser m_user;
    std::exception_ptr m_userFailure;
};

} // namespace quarn::host
