#include "host/validate/probes/subject.h"

#include <cstring>

#include "host/masters/master_service.h"
#include "host/nodes/node_graph.h"
#include "host/panels/lwpanel_driver.h"
#include "host/panels/xpanel_driver.h"
#include "host/run/module_tables.h"
#include "host/scene/illumination.h"
#include "host/sessions/panel_subject.h"
#include "host/validate/probes/memcheck_findings.h"
#include "host/validate/probes/node_probe.h"
#include "host/validate/probes/watched_io.h"
#include "hostapi/lwmaster.h"
#include "hostapi/lwnode.h"

namespace quarn::host::validate {

HostRun::HostRun(const std::string& modulePath, HostIdentity identity)
    : m_host(std::make_unique<Host>(identity)) {
    m_module = &m_host->load(modulePath);
}

HostRun::~HostRun() = default;

void HostRun::unload() {
    // In the host's order: XPanels, masters, classic panels, nodes, then the module.
    m_host->unloadAll();
    m_module = nullptr;
}

namespace {

void exerciseNode(CheckRun& check, HostRun& run, ModuleNode& node) {
    connectConstants(run.host().nodes(), node,
                     randomInputs(check.random(), node, ValueKind::Finite));
    for (const int mode : {LW_RENDER_MODE_PREVIEW, LW_RENDER_MODE_FINAL}) {
        renderOnce(check, node, mode);
    }
    node.flags();
}

void exercisePanel(CheckRun& check, HostRun& run, Instance& instance) {
    const std::string interfaceClass = check.server().interfaceClass();
    if (interfaceClass.empty()) {
        return;
    }
    Host& host = run.host();
    if (MasterInstance* master = instance.master()) {
        host.lwpanels().setUser([](LWPanelDriver& user) {
            user.draw();
            user.close();
        });
        const OptionsResult result = host.masters().options(*master);
        if (result.xpanel != nullptr) {
            const XPanelDriver driver(host.xpanels(), result.xpanel);
            for (const XPanelControlRecord& control : driver.panel().controls) {
                driver.shown(control.id);
            }
            host.xpanels().destroy(result.xpanel);
        }
        return;
    }
    PanelSubject panel(host, run.module(), check.server().name, instance.handle());
    const XPanelDriver driver(host.xpanels(), panel.panel());
    for (const XPanelControlRecord& control : driver.panel().controls) {
        driver.shown(control.id);
    }
}

} // namespace

bool refusedSilently(const CreationFailed& refusal) {
    const std::string reason = refusal.what();
    return reason.find("without a message") != std::string::npos ||
           reason.find("no reason given") != std::string::npos;
}

std::unique_ptr<Instance> makeInstance(HostRun& run, const ServerClasses& server) {
    const std::string handler = server.handlerClass();
    if (handler.empty()) {
        throw NotApplicable("'" + server.name + "' has no handler class to make instances of");
    }
    Host& host = run.host();
    return std::make_unique<Instance>(
        InstanceServices{host.nodes(), host.masters(), host.xpanels()}, run.module(), handler,
        server.name);
}

std::unique_ptr<Instance> needInstance(HostRun& run, const ServerClasses& server) {
    try {
        return makeInstance(run, server);
    } catch (const CreationFailed& refusal) {
        throw NotApplicable("no instance to check (" + std::string(refusal.what()) +
                            "); see instances.life-cycle");
    }
}

void renderOnce(CheckRun& check, ModuleNode& node, int mode) {
    if (const LWError error = node.init(mode)) {
        check.step(std::string("init answered: ") + error);
        return;
    }
    if (node.newTime(3, 0.1) == nullptr) {
        Spot spot = randomSpot(check.random(), 0);
        spot.illuminate = sceneIllumination();
        SampleContext context;
        LWNodalAccess access = makeAccess(spot, &context);
        for (const auto& output : node.outputs()) {
            probe(node, *output, access);
        }
    }
    node.cleanup();
}

std::vector<std::string> globalsAskedFor(CheckRun& check) {
    check.step("the globals the server asks for, with every global on");
    return afterOneLife(
        check, [](Host&) {}, [](Host& host) { return host.globals().requested(); });
}

void checkDescription(CheckRun& check, Instance& instance) {
    if (instance.funcs().descln == nullptr) {
        return;
    }
    const char* line = checkedDescription(instance.funcs().descln(instance.handle()));
    if (line == nullptr) {
        return;
    }
    const std::size_t length = ::strnlen(line, 4097);
    if (length > 4096) {
        check.fail("the description line is longer than 4096 characters (not closed?)");
        return;
    }
    for (std::size_t i = 0; i < length; ++i) {
        const auto c = static_cast<unsigned char>(line[i]);
        if (c < 0x20 && c != '\t') {
            check.fail("the description line holds control character " + std::to_string(c));
            return;
        }
    }
}

void exercise(CheckRun& check, HostRun& run, Instance& instance) {
    check.step("description line");
    checkDescription(check, instance);
    if (const LWItemFuncs* items = instance.items()) {
        check.step("use items");
        items->useItems(instance.handle());
    }
    if (ModuleNode* node = instance.node()) {
        check.step("node evaluated in a render");
        exerciseNode(check, run, *node);
    }
    if (MasterInstance* master = instance.master()) {
        check.step("master events");
        static char sceneName[] = "scene.lws";
        master->deliver(LWEVENT_COMMAND, const_cast<char*>("Validate"), nullptr);
        for (const int code :
             {LWEVENT_RENDER_START, LWEVENT_FRAME_RENDER_START, LWEVENT_RENDER_DONE}) {
            if (master->wants(code)) {
                master->deliver(code, nullptr, nullptr);
            }
        }
        if (master->wants(LWEVENT_SCENE_SAVED)) {
            master->deliver(LWEVENT_SCENE_SAVED, sceneName, nullptr);
        }
    }
    for (const io::Form form : {io::Form::Object, io::Form::Scene}) {
        check.step(std::string("save and load in the ") + io::formName(form) + " form");
        const Saved saved = saveWatched(instance.funcs(), instance.handle(), form);
        loadWatched(instance.funcs(), instance.handle(), saved.bytes);
    }
    check.step("panel opened and read");
    try {
        exercisePanel(check, run, instance);
    } catch (const std::exception& error) {
        check.step(std::string("no panel: ") + error.what());
    }
}

void exerciseChanged(CheckRun& check, HostRun& run, const std::string& what) {
    try {
        auto instance = makeInstance(run, check.server());
        exercise(check, run, *instance);
    } catch (const CreationFailed& refusal) {
        if (refusedSilently(refusal)) {
            check.fail(what + ", creation was refused without a message");
        }
    }
}

} // namespace quarn::host::validate
