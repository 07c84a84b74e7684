// What the two render notifiers share: their rows in their flavour's server table, their
// flags and master type, and an options panel of the logo and the maker's address alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "host/panels/xpanel_driver.h"
#include "host/run/host.h"
#include "hostapi/lwmaster.h"
#include "tests/support/paths.h"

namespace quarn::test {
namespace {

struct Notifier {
    std::string module;
    std::string server;
    std::string userName;
    // The flavour's handler rows in registration order, as far as they are known.
    std::vector<std::string> order;
};

// The notifier of every flavour this build makes.
std::vector<Notifier> notifiers() {
    std::vector<Notifier> list;
    for (const std::string& path : flavourModules()) {
        if (path.find("QuarnTools-mac") != std::string::npos) {
            list.push_back({path,
                            "Growl",
                            "Quarn Growl Notifier",
                            {"MaterialBlender", "SimpleColourCorrector", "Growl",
                             "CommandStatistics", "QuarnChannelBlender", "QuarnSingleLambertNode",
                             "QuarnMaterialBooster", "QuarnColourBooster", "QuarnScalarBooster",
                             "QuarnCache", "QuarnExSpotInfo", "QuarnTimeInfo"}});
        } else {
            list.push_back({path,
                            "PlaySound",
                            "Quarn Render Audio Notifier",
                            {"QuarnCache", "QuarnChannelBlender", "QuarnColourBooster",
                             "CommandStatistics", "QuarnExSpotInfo", "QuarnSingleLambertNode",
                             "MaterialBlender", "QuarnMaterialBooster", "PlaySound",
                             "QuarnScalarBooster", "SimpleColourCorrector", "QuarnTimeInfo"}});
        }
    }
    return list;
}

TEST(Notifiers, SitInTheirFlavoursTableWithTheirTags) {
    for (const Notifier& notifier : notifiers()) {
        host::Host host;
        const host::LoadedModule& module = host.load(notifier.module);
        std::vector<std::string> handlers;
        for (const host::ServerInfo& server : module.servers()) {
            if (server.hostClass == "NodeHandler" || server.hostClass == LWMASTER_HANDLER_CLASS) {
                handlers.push_back(server.name);
            }
        }
        std::vector<std::string> expected;
        std::copy_if(notifier.order.begin(), notifier.order.end(), std::back_inserter(expected),
                     [&](const std::string& name) {
                         return std::find(handlers.begin(), handlers.end(), name) != handlers.end();
                     });
        std::vector<std::string> known;
        std::copy_if(handlers.begin(), handlers.end(), std::back_inserter(known),
                     [&](const std::string& name) {
                         return std::find(notifier.order.begin(), notifier.order.end(), name) !=
                                notifier.order.end();
                     });
        EXPECT_EQ(known, expected) << notifier.server;
        for (const char* hostClass : {LWMASTER_HANDLER_CLASS, LWMASTER_INTERFACE_CLASS}) {
            const host::ServerInfo* server = module.find(hostClass, notifier.server);
            ASSERT_NE(server, nullptr) << notifier.server << " " << hostClass;
            EXPECT_EQ(server->userName, notifier.userName);
            EXPECT_EQ(server->commandGroup, "Quarn Tools");
        }
    }
}

TEST(Notifiers, AskForNotificationsAndShowTheLogoAndTheAddress) {
    for (const Notifier& notifier : notifiers()) {
        host::Host host;
        host::MasterInstance& master =
            host.masters().start(host.load(notifier.module), notifier.server);
        EXPECT_EQ(master.flags(), 3u) << notifier.server;
        EXPECT_EQ(master.type(), LWMASTER_TYPE_SCENE) << notifier.server;
        const host::OptionsResult options = host.masters().options(master);
        ASSERT_NE(options.xpanel, nullptr) << notifier.server;
        host::XPanelDriver user(host.xpanels(), options.xpanel);
        const auto& controls = user.panel().controls;
        ASSERT_EQ(controls.size(), 2u) << notifier.server;
        EXPECT_EQ(controls[0].controlClass, "dThumbnail");
        EXPECT_EQ(controls[1].controlClass, "vButton");
        EXPECT_TRUE(host.messages().messages().empty()) << notifier.server;
        EXPECT_TRUE(host.xpanels().faults().empty()) << notifier.server;
    }
}

} // namespace
} // namespace quarn::test
