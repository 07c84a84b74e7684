// A reference host with the module file of the first flavour loaded, for the tests of its
// nodes: their panels, their saved settings, spots lit by the scene's lights.
#pragma once

#include <string>

#include "host/io/data_file.h"
#include "host/panels/xpanel_driver.h"
#include "host/run/module_tables.h"
#include "host/scene/illumination.h"
#include "tests/support/node_host.h"

namespace quarn::test {

class ModuleNodeHost : public NodeHost {
protected:
    void SetUp() override { module = &host.load(flavourModules().front()); }

    // The node's panel, opened as when the user opens its properties.
    host::XPanelDriver panel(host::ModuleNode& target) {
        LWInterface record{target.instance(), nullptr, nullptr, nullptr};
        EXPECT_EQ(
            module->activate("NodeInterface", target.serverName(), LWINTERFACE_VERSION, &record),
            LW_ACTIVATE_OK);
        return host::XPanelDriver(host.xpanels(), record.panel);
    }

    host::io::Bytes save(host::ModuleNode& target, host::io::Form form) {
        std::string error;
        host::io::Bytes data =
            host::io::saveInstance(*target.record().inst, target.instance(), form, &error);
        EXPECT_EQ(error, "");
        return data;
    }
    LWError load(host::ModuleNode& target, const host::io::Bytes& data) {
        return host::io::loadInstance(*target.record().inst, target.instance(), data);
    }
    LWError load(host::ModuleNode& target, const std::string& text) {
        return load(target, host::io::Bytes(text.begin(), text.end()));
    }

    // A spot that the scene's lights illuminate.
    static host::Spot litSpot() {
        host::Spot spot;
        spot.illuminate = host::sceneIllumination();
        return spot;
    }
};

} // namespace quarn::test
