#include "masters/CommandStats.h"

#include <fstream>

#include "masters/WholeFile.h"
#include "plx/registration.h"
#include "plx/scene.h"

namespace {

ServerTagInfo commandStatsTags[] = {{"Quarn Command Statistics", LW_TAG_USERNAME},
                                    {"Quarn Tools", LW_TAG_COMMANDGROUP},
                                    {nullptr, 0}};

const bool registered =
    plx::RegisterLWPanelMaster<CommandStats>("CommandStatistics", commandStatsTags);

constexpr int listWidth = 200;
constexpr int listRows = 40;
constexpr int saveWidth = 80;

} // namespace

CommandStats::CommandStats(void* priv, void* context, LWError* error)
    : LWPanelMasterHandler(priv, context, error) {
    std::ifstream file(countsPath());
    if (file) {
        commandcounts::readCounts(file, m_counts);
    }
}

CommandStats::~CommandStats() noexcept(false) {
    saveList(countsPath());
}

std::string CommandStats::countsPath() {
    plx::DirInfo directories("Settings");
    return std::string(directories.GetDirectory("Settings")) + fileName;
}

double CommandStats::Event(const LWMasterAccess* access) {
    if (access == nullptr || access->eventCode != LWEVENT_COMMAND || access->eventData == nullptr) {
        return 0.0;
    }
    commandcounts::countCommand(m_counts, static_cast<const char*>(access->eventData));
    return 0.0;
}

void CommandStats::sort() {
    m_sorted = commandcounts::sorted(m_counts);
}

void CommandStats::saveList(const std::string& path) {
    if (path.empty()) {
        return;
    }
    sort();
    wholefile::replace(path, commandcounts::fileText(m_sorted));
}

int CommandStats::Options() {
    sort();
    m_lines.clear();
    for (auto entry = m_sorted.rbegin(); entry != m_sorted.rend(); ++entry) {
        m_lines.push_back(commandcounts::listLine(entry->first, entry->second));
    }
    m_panel.create("Quarn Tools: Command Statistics");
    m_panel.setUserData(this);
    m_list = plx::addListBox<CommandStats>(m_panel, "Command Statistics", listWidth, listRows);
    m_clear = plx::addButton<CommandStats>(m_panel, "Clear");
    m_save = plx::addSaveButton<CommandStats>(m_panel, "Save...", saveWidth);
    // On the row of "Clear", its right edge on the list's.
    m_save.setTop(m_clear.top());
    m_save.setLeft(m_list.left() + m_list.width() - m_save.width());
    m_panel.open(PANF_BLOCKING | PANF_FRAME);
    return 0;
}

void CommandStats::controlEvent(plx::PanelControl& control) {
    if (control == m_save) {
        saveList(control.getText(CTL_VALUE));
    } else if (control == m_clear) {
        m_counts.clear();
        m_sorted.clear();
        m_lines.clear();
        m_panel.draw(DR_REFRESH);
    }
}

int CommandStats::controlCount(plx::PanelControl&) {
    return static_cast<int>(m_lines.size());
}

const char* CommandStats::controlName(plx::PanelControl&, int row) {
    if (row < 0 || static_cast<std::size_t>(row) >= m_lines.size()) {
        return "";
    }
    return m_lines[static_cast<std::size_t>(row)].c_str();
}
