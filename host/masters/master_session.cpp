#include "host/masters/master_session.h"

#include <stdexcept>

#include "host/masters/master_service.h"
#include "host/panels/lwpanel_driver.h"
#include "host/panels/lwpanel_service.h"
#include "host/panels/png_file.h"
#include "host/panels/xpanel_driver.h"
#include "host/panels/xpanel_renderer.h"
#include "host/panels/xpanel_service.h"

namespace quarn::host {

namespace {

bool isPanelStep(const MasterStep& step) {
    return step.kind == MasterStep::Kind::Click || step.kind == MasterStep::Kind::Choose;
}

void writeImage(const Raster& raster, const std::string& path, MasterPanelReport& report) {
    if (path.empty()) {
        return;
    }
    writePng(raster, path);
    report.width = raster.width();
    report.height = raster.height();
}

} // namespace

MasterSession::MasterSession(MasterService& masters, LWPanelService& lwpanels,
                             XPanelService& xpanels, const LoadedModule& module,
                             const std::string& server, PlatformRecord since)
    : m_masters(masters), m_lwpanels(lwpanels), m_xpanels(xpanels),
      m_master(&masters.start(module, server)), m_since(std::move(since)) {}

MasterEventReport MasterSession::send(const MasterStep& step) {
    MasterEventReport report;
    std::vector<EventDelivery> deliveries;
    if (step.kind == MasterStep::Kind::Command) {
        report.code = LWEVENT_COMMAND;
        report.data = step.text;
        deliveries = m_masters.command(step.text);
    } else {
        report.code = step.code;
        std::string text = step.text;
        void* data = nullptr;
        if (step.number) {
            report.data = static_cast<unsigned long long>(step.value);
            data = reinterpret_cast<void*>(step.value);
        } else if (!text.empty()) {
            report.data = text;
            data = text.data();
        }
        deliveries = m_masters.event(step.code, data);
    }
    report.delivered = !deliveries.empty();
    report.result = deliveries.empty() ? 0.0 : deliveries.front().result;
    return report;
}

void MasterSession::playClassic(LWPanelDriver& user, const std::vector<MasterStep>& steps,
                                const std::string& imagePath, MasterPanelReport& report) {
    report.opened = true;
    report.classic = true;
    report.title = user.panel().title;
    for (const MasterStep& step : steps) {
        if (step.kind == MasterStep::Kind::Click) {
            user.click(step.text);
            report.actions.push_back("clicked '" + step.text + "'");
        } else if (step.kind == MasterStep::Kind::Choose) {
            if (m_chooseFile) {
                m_chooseFile(user, step.text, step.path);
            } else {
                user.chooseFile(step.text, step.path);
            }
            report.actions.push_back("chose '" + step.path + "' in '" + step.text + "'");
        }
    }
    report.controls = describePanel(user).controls;
    writeImage(user.draw(), imagePath, report);
    user.close();
}

void MasterSession::playXPanel(void* panel, const std::vector<MasterStep>& steps,
                               const std::string& imagePath, MasterPanelReport& report) {
    const auto id = static_cast<LWXPanelID>(panel);
    XPanelDriver user(m_xpanels, id);
    report.opened = true;
    for (const MasterStep& step : steps) {
        if (step.kind == MasterStep::Kind::Choose) {
            throw std::invalid_argument(
                "--choose: the options of this master are an XPanel, without file buttons");
        }
        if (step.kind == MasterStep::Kind::Click) {
            user.click(user.controlByLabel(step.text).id);
            report.actions.push_back("clicked '" + step.text + "'");
        }
    }
    report.controls = describePanel(user).controls;
    writeImage(renderPanel(user), imagePath, report);
    m_xpanels.destroy(id);
}

MasterRunReport MasterSession::run(const std::vector<MasterStep>& steps, bool openOptions,
                                   const std::string& imagePath) {
    MasterRunReport report;
    report.flags = m_master->flags();
    report.type = m_master->type();
    bool panelSteps = false;
    for (const MasterStep& step : steps) {
        if (isPanelStep(step)) {
            panelSteps = true;
        } else {
            report.events.push_back(send(step));
        }
    }
    if (openOptions || panelSteps || !imagePath.empty()) {
        m_lwpanels.setUser(
            [&](LWPanelDriver& user) { playClassic(user, steps, imagePath, report.panel); });
        try {
            const OptionsResult result = m_masters.options(*m_master);
            if (result.xpanel != nullptr) {
                playXPanel(result.xpanel, steps, imagePath, report.panel);
            }
        } catch (...) {
            m_lwpanels.setUser(nullptr);
            throw;
        }
        m_lwpanels.setUser(nullptr);
    }
    // The run ends: the master goes, and writes what it keeps.
    m_masters.endRun();
    report.platform = platformRecord().since(m_since);
    return report;
}

} // namespace quarn::host
