// One master through one host run, as a user drives it: created, told the commands and events
// given in their order, its options opened with the clicks and file choices given played as
// the user, and destroyed when the run ends, writing what it keeps. What it did is the run's
// report, with what it asked of the platform; printing it is the caller's.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <variant>
#include <vector>

#include "host/panels/panel_description.h"
#include "host/platform/platform_record.h"

namespace quarn::host {

class LoadedModule;
class LWPanelService;
class MasterInstance;
class MasterService;
class XPanelService;

// One step for the master or for the user at its panel.
struct MasterStep {
    enum class Kind { Command, Event, Click, Choose } kind = Kind::Command;
    std::string text; // the command, an event's data text, a label
    int code = 0;     // events
    bool number = false;
    std::uintptr_t value = 0; // an event's number, carried in the data pointer
    std::string path;         // Choose
};

struct MasterEventReport {
    int code = 0;
    // What the event carried: nothing, its text, or its number.
    std::variant<std::monostate, std::string, unsigned long long> data;
    bool delivered = false;
    double result = 0.0;
};

// What the options panel showed once the user had taken the steps.
struct MasterPanelReport {
    bool opened = false;
    bool classic = false; // a classic panel, else an XPanel
    std::string title;
    std::vector<std::string> actions;
    std::vector<ControlDescription> controls;
    // The size of the picture drawn, when one was.
    int width = 0;
    int height = 0;
};

struct MasterRunReport {
    unsigned int flags = 0;
    int type = 0;
    std::vector<MasterEventReport> events;
    MasterPanelReport panel;
    // What the module asked of the platform since the session's record began.
    PlatformRecord platform;
};

class MasterSession {
public:
    // Starts the module's master server (throws MasterError when it has none or it refuses);
    // the platform record counts from since.
    MasterSession(MasterService& masters, LWPanelService& lwpanels, XPanelService& xpanels,
                  const LoadedModule& module, const std::string& server, PlatformRecord since);

    // Delivers the command and event steps in order, then, when asked (openOptions, a panel
    // step, or a picture to draw into imagePath), opens the options with the panel steps played
    // as the user, then ends the run. Throws MasterError when the master offers no options,
    // std::invalid_argument or std::out_of_range for a step the panel cannot take.
    MasterRunReport run(const std::vector<MasterStep>& steps, bool openOptions,
                        const std::string& imagePath);

    // How a file is chosen in a file button: the driver's own choice unless set (a caller may
    // check what the module wrote there).
    using FileChooser =
        std::function<void(LWPanelDriver& user, const std::string& label, const std::string& path)>;
    void setFileChooser(FileChooser chooser) { m_chooseFile = std::move(chooser); }

private:
    MasterEventReport send(const MasterStep& step);
    void playClassic(LWPanelDriver& user, const std::vector<MasterStep>& steps,
                     const std::string& imagePath, MasterPanelReport& report);
    void playXPanel(void* panel, const std::vector<MasterStep>& steps, const std::string& imagePath,
                    MasterPanelReport& report);

    MasterService& m_masters;
    LWPanelService& m_lwpanels;
    XPanelService& m_xpanels;
    MasterInstance* m_master;
    PlatformRecord m_since;
    FileChooser m_chooseFile;
};

} // namespace quarn::host
