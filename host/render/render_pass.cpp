#include "host/render/render_pass.h"

#include <string>

#include "host/nodes/node_graph.h"
#include "host/render/failure_log.h"
#include "host/render/render_threads.h"
#include "host/scene/scene.h"

namespace quarn::host {

RenderPass::RenderPass(Scene& scene, NodeGraph& nodes, int mode, FailureLog* failures)
    : m_scene(scene), m_mode(mode), m_failures(failures) {
    for (Node* node : nodes.nodes()) {
        auto* moduleNode = dynamic_cast<ModuleNode*>(node);
        if (moduleNode == nullptr) {
            continue;
        }
        if (const LWError error = moduleNode->init(mode)) {
            const std::string text = error;
            if (m_failures != nullptr) {
                m_failures->report(moduleNode->name(), "Init: " + text, "");
                continue;
            }
            for (ModuleNode* started : m_started) {
                started->cleanup();
            }
            throw RenderRefused(text);
        }
        m_started.push_back(moduleNode);
    }
}

RenderPass::~RenderPass() {
    m_threads.reset();
    for (ModuleNode* node : m_started) {
        node->cleanup();
    }
}

void RenderPass::newTime(LWFrame frame) {
    newTime(frame, m_scene.timeOf(frame));
}

void RenderPass::newTime(LWFrame frame, LWTime time) {
    m_scene.setFrame(frame);
    for (ModuleNode* node : m_started) {
        if (const LWError error = node->newTime(frame, time)) {
            if (m_failures == nullptr) {
                throw RenderRefused(error);
            }
            m_failures->report(node->name(), std::string("NewTime: ") + error, "");
        }
    }
}

int RenderPass::threads() const {
    return m_scene.renderThreads();
}

int RenderPass::recursionLimit() const {
    return m_scene.recursionDepth();
}

void RenderPass::onThreads(const std::function<void(int)>& work) const {
    renderThreads().run(work);
}

RenderThreads& RenderPass::renderThreads() const {
    if (m_threads == nullptr || m_threads->count() != threads()) {
        m_threads.reset();
        m_threads = std::make_unique<RenderThreads>(threads());
    }
    return *m_threads;
}

} // namespace quarn::host
