// Command Statistics: counts how often the user issues each host command, shows the counts
// sorted in a classic panel with "Clear" and "Save...", and keeps them across host runs in a
// file in the host's settings directory.
#pragma once

#include <string>
#include <vector>

#include "masters/CommandCounts.h"
#include "plx/lwpanel_adaptor.h"

class CommandStats : public plx::LWPanelMasterHandler {
public:
    // Reads the counts file; a missing or unreadable file gives no counts.
    CommandStats(void* priv, void* context, LWError* error);
    // Counts, list lines and control handles; the panel stays with its creator.
    CommandStats& operator=(const CommandStats&) = default;
    // Writes the counts file.
    ~CommandStats() noexcept(false) override;

    // Counts command events (code 1); every other event is passed over. Answers 0.
    double Event(const LWMasterAccess* access) override;
    unsigned int Flags() override { return LWMASTER_FLAG_COMMANDS; }

    // "Save..." exports the counts to the chosen file; "Clear" forgets every count.
    virtual void controlEvent(plx::PanelControl& control);
    virtual int controlCount(plx::PanelControl& control);
    // The row's text; an empty text for a row the list does not have.
    virtual const char* controlName(plx::PanelControl& control, int row);
    // Shows the counts, highest first, in a blocking panel; answers 0 once it is closed.
    int Options() override;

    void sort();
    // Writes the counts file to path, replacing what was there only once the new content is
    // complete (through links, keeping permissions: see wholefile::replace); silently nothing
    // when it cannot.
    void saveList(const std::string& path);

    static constexpr const char* fileName = "CommandStats.txt";

private:
    // The counts file in the host's "Settings" directory, or its bare name without one.
    static std::string countsPath();

    commandcounts::Counts m_counts;
    commandcounts::Sorted m_sorted;
    std::vector<std::string> m_lines;
    plx::PanelControl m_list;
    plx::PanelControl m_clear;
    plx::PanelControl m_save;
};
