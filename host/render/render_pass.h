// One render of the node graph as a host drives it: init with the render mode on every module
// node before, new time at each frame, evaluation on the scene's render threads, cleanup after.
//
// Threads: the pass is made, moved to new times and ended on the interface thread; onThreads
// runs its work on the render threads and returns when all of them are done. The render
// threads are started at the pass's first work and live until the pass ends.
#pragma once

#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

#include "hostapi/lwscene.h"

namespace quarn::host {

class FailureLog;
class ModuleNode;
class NodeGraph;
class Scene;
class RenderThreads;

// A node refused the render (init or new time answered an error text); what() is the text.
class RenderRefused : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class RenderPass {
public:
    // Init with mode (LWINIT_PREVIEW or LWINIT_RENDER) on every module node of nodes, in
    // the graph's order. A node that answers an error ends the pass: the nodes already started
    // are cleaned up, and RenderRefused is thrown. With failures, nothing a node answers ends
    // the pass: its text goes there (once per node and text) and the node is left out of the
    // pass's calls when its init failed.
    RenderPass(Scene& scene, NodeGraph& nodes, int mode, FailureLog* failures = nullptr);
    // Cleanup on every node that was started.
    ~RenderPass();
    RenderPass(const RenderPass&) = delete;
    RenderPass& operator=(const RenderPass&) = delete;

    // Moves the scene to frame (at its frame rate) and calls new time on every node; throws
    // RenderRefused with the first error text (or reports every one, as init does).
    void newTime(LWFrame frame);
    void newTime(LWFrame frame, LWTime time);

    int mode() const { return m_mode; }
    // From the scene: the render threads and the deepest ray (0: camera rays only).
    int threads() const;
    int recursionLimit() const;

    // Runs work(thread) once on each render thread, thread numbers 0 to threads() - 1, all at
    // once; returns when every thread is done (RenderThreads::run).
    void onThreads(const std::function<void(int thread)>& work) const;
    // The pass's render threads, as many as threads(): started at the first call, and again
    // when the scene's number changed.
    RenderThreads& renderThreads() const;

private:
    Scene& m_scene;
    int m_mode;
    FailureLog* m_failures;
    std::vector<ModuleNode*> m_started;
    mutable std::unique_ptr<RenderThreads> m_threads;
};

} // namespace quarn::host
