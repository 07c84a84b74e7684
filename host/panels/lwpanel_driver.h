// Plays the user at an open classic panel: reads the rows a list shows through the module's
// list functions, clicks buttons, chooses a file in the save requester of a file button, and
// closes or cancels the panel.
#pragma once

#include <string>
#include <vector>

#include "host/panels/lwpanel_service.h"
#include "host/panels/raster.h"

namespace quarn::host {

class LWPanelDriver {
public:
    // Throws std::out_of_range when the host has no such panel.
    LWPanelDriver(LWPanelService& service, LWPanelID panel);

    LWPanelID id() const { return m_panel; }
    // Throw std::out_of_range once the module destroyed the panel.
    const ClassicPanelRecord& panel() const;
    // Throws std::out_of_range naming the labels the panel has.
    ClassicControlRecord& control(const std::string& label) const;

    // What a list shows: one text per row the count function announces (at most 100000), as
    // the name function answers it; a null answer is an empty text.
    std::vector<std::string> rows(const ClassicControlRecord& list) const;
    std::vector<std::string> rows(const std::string& label) const;

    // Clicks a button: its event function with the control and its user data. Throws
    // std::invalid_argument for a file button (choose a file instead) or a list.
    void click(const std::string& label);
    // Chooses path in the save requester of a file button: the path becomes its value, then
    // its event function fires.
    void chooseFile(const std::string& label, const std::string& path);

    // Ends a blocking open; with cancel, open answers 0 when the panel can be cancelled.
    void close() { m_closed = true; }
    void cancel() {
        m_closed = true;
        m_cancelled = true;
    }
    bool closed() const { return m_closed; }
    bool cancelled() const { return m_cancelled; }

    // The panel as the user sees it now.
    Raster draw() const;

private:
    void fire(ClassicControlRecord& control);
    void checkOpen() const;

    LWPanelService& m_service;
    LWPanelID m_panel;
    bool m_closed = false;
    bool m_cancelled = false;
};

// Strips the line ends a row may carry; the list shows one line per row.
std::string shownRow(const std::string& row);

} // namespace quarn::host
