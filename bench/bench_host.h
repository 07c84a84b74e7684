// A reference host for the benchmarks: the first flavour's module and the bare module loaded,
// the default scene with two render threads and one light, and a render pass begun by the
// caller once the graph is built.
#pragma once

#include <initializer_list>
#include <memory>
#include <string>

#include "host/nodes/sample.h"
#include "host/render/render_pass.h"
#include "host/run/host.h"

namespace quarn::bench {

class BenchHost {
public:
    BenchHost();
    ~BenchHost();
    BenchHost(const BenchHost&) = delete;
    BenchHost& operator=(const BenchHost&) = delete;

    // A node of the module's server, or of the bare module's counterpart ("Bare" + server).
    host::ModuleNode& moduleNode(const std::string& server);
    host::ModuleNode& bareNode(const std::string& server);

    // Feeds the named input of target from a constant of type.
    void feed(host::Node& target, const std::string& input, ConnectionType type,
              std::initializer_list<double> numbers);
    void connect(host::Node& from, const std::string& output, host::Node& to,
                 const std::string& input);
    // Sets a panel value of a module node, as the user does.
    void setPanel(host::ModuleNode& target, unsigned int control, int value);

    // Init in render mode on every node, then the scene's frame 1.
    void beginRender();

    // A spot lit by the scene's light, seen by the camera: the same spot for the same
    // arguments. Its object is an ID no node looks up, so a spot needs no host to be made.
    static host::Spot spot(int thread, double x = 0.5);

    host::Host& host() { return m_host; }

private:
    host::Host m_host;
    host::LoadedModule* m_module = nullptr;
    host::LoadedModule* m_bare = nullptr;
    std::unique_ptr<host::RenderPass> m_pass;
};

// Evaluates output of target for spot into a fresh slot: what a downstream node's input does.
inline double evaluateOnce(host::Node& target, const host::NodeOutput& output,
                           LWNodalAccess& access) {
    host::EvaluationSlot slot(output.type());
    target.evaluate(output, &access, slot);
    return slot.value.numbers[0] + slot.value.integer;
}

} // namespace quarn::bench
