// The test module's panel node with its panel open, as when the user opens its properties:
// what the tests of panel values and of a node's panel events drive.
#pragma once

#include <memory>
#include <string>

#include "host/panels/xpanel_driver.h"
#include "host/sessions/panel_subject.h"
#include "tests/support/node_host.h"

namespace quarn::test {

class PanelNodeHost : public NodeHost {
protected:
    void SetUp() override {
        NodeHost::SetUp();
        panelNode = &node("PanelNode");
        subject =
            std::make_unique<host::PanelSubject>(host, *module, "PanelNode", panelNode->instance());
        driver = std::make_unique<host::XPanelDriver>(host.xpanels(), subject->panel());
    }
    void TearDown() override {
        driver.reset();
        subject.reset();
    }

    unsigned int controlID(const std::string& label) const {
        return driver->controlByLabel(label).id;
    }

    host::ModuleNode* panelNode = nullptr;
    std::unique_ptr<host::PanelSubject> subject;
    std::unique_ptr<host::XPanelDriver> driver;
};

} // namespace quarn::test
