#include "host/render/render_pass.h"

#include <string>

#include "host/core/host.h"
#include "host/render/failure_log.h"
#include "host/render/render_threads.h"

namespace quarn::host {

RenderPass::RenderPass(Host& host, int mode, FailureLog* failures)
    : m_host(host), m_mode(mode), m_failures(failures) {
    for (Node* node : host.nodes().nodes()) {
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
    newTime(frame, m_host.scene().timeOf(frame));
}

void RenderPass::newTime(LWFrame frame, LWTime time) {
    m_host.scene().setFrame(frame);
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
    return m_host.scene().renderThreads();
}

int RenderPass::recursionLimit() const {
    return m_host.scene().recursionDepth();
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
