#include "bench/bench_host.h"

#include <algorithm>

#include "host/panels/xpanel_driver.h"
#include "host/run/module_tables.h"
#include "host/scene/illumination.h"
#include "host/scene/scene.h"
#include "tests/support/paths.h"

namespace quarn::bench {

BenchHost::BenchHost() {
    m_module = &m_host.load(test::flavourModules().front());
    m_bare = &m_host.load(test::moduleFile("QuarnBareNodes"));
    m_host.scene().makeDefault();
    m_host.scene().setRenderThreads(2);
}

BenchHost::~BenchHost() {
    m_pass.reset();
    m_host.nodes().clear();
}

host::ModuleNode& BenchHost::moduleNode(const std::string& server) {
    return m_host.nodes().create(*m_module, server);
}

host::ModuleNode& BenchHost::bareNode(const std::string& server) {
    return m_host.nodes().create(*m_bare, "Bare" + server);
}

void BenchHost::feed(host::Node& target, const std::string& input, ConnectionType type,
                     std::initializer_list<double> numbers) {
    host::ConnectorValue value(type);
    std::copy(numbers.begin(), numbers.end(), value.numbers.begin());
    if (type == LW_CONNECTION_INTEGER) {
        value.integer = static_cast<int>(*numbers.begin());
    }
    m_host.nodes().connect(m_host.nodes().createConstant(value).valueOutput(),
                           *target.input(input));
}

void BenchHost::connect(host::Node& from, const std::string& output, host::Node& to,
                        const std::string& input) {
    m_host.nodes().connect(*from.output(output), *to.input(input));
}

void BenchHost::setPanel(host::ModuleNode& target, unsigned int control, int value) {
    LWInterface record{target.instance(), nullptr, nullptr, nullptr};
    m_module->activate(LW_NODE_INTERFACE_CLASS, target.serverName(), LWINTERFACE_VERSION, &record);
    host::XPanelDriver(m_host.xpanels(), record.panel).set(control, value);
}

void BenchHost::beginRender() {
    m_pass = std::make_unique<host::RenderPass>(m_host.scene(), m_host.nodes(), LWINIT_RENDER);
    m_pass->newTime(1);
}

host::Spot BenchHost::spot(int thread, double x) {
    host::Spot spot;
    spot.illuminate = host::sceneIllumination();
    spot.thread = thread;
    static int object = 0;
    spot.object = &object;
    spot.polygonIndex = 3;
    spot.polygon = host::polygonHandle(spot.object, spot.polygonIndex);
    spot.position = {x, 0.25, 0.0};
    return spot;
}

} // namespace quarn::bench
