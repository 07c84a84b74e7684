// The studio's scene as the host holds it, and every change a person makes to it: nodes added
// and removed, connections made by the host's rules, panel values set, previews rendered and
// samples traced, the scene saved. One renderer lives from edit to edit, so a panel shows the
// very nodes the preview renders.
//
// Threads: everything here runs on the studio's one host thread (studio_session.h), which
// changes the scene only between render passes. Each edit either happens whole or leaves the
// scene as it was and throws: RequestError naming the fault, StudioNotFound for a surface or
// node the scene lacks.
#pragma once

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "host/io/block_io.h"
#include "host/render/renderer.h"
#include "host/sessions/session_errors.h"
#include "host/sessions/studio_views.h"

namespace quarn::host {

class Host;
class LoadedModule;
class ModuleNode;
class Node;
class PanelSubject;
class RenderSession;
class SurfaceNetwork;
struct SurfaceDescription;

struct NewNode {
    std::string server;   // a node server of the module, or
    std::string hostKind; // a kind of the host's own nodes
    std::string name;     // wanted; numbered when taken; the server's when empty
    // A host node's settings, as a scene file gives them.
    std::vector<std::pair<std::string, std::vector<double>>> values;
    std::vector<std::pair<std::string, std::string>> words;
};

struct PassRequest {
    PassLevel level = PassLevel::Coarse;
    int frame = 0;
    std::optional<PixelRegion> region; // of the scene's frame; the whole frame when none
    const std::atomic<bool>* stop = nullptr;
    std::function<void(double)> progress;
};

struct PassOutcome {
    bool stopped = false;
    // A fault that ended the pass (a node that refused it, the host failing); empty otherwise.
    std::string fault;
    // The pixels of the pass: its area of a frame of passWidth × passHeight.
    FrameImage image;
    int passWidth = 0;
    int passHeight = 0;
    PixelRegion area;
    double seconds = 0.0;
    std::vector<NodeCountsView> nodes;
    std::vector<std::string> failures; // new in this pass, as render prints them
};

class StudioWorkspace {
public:
    // Reads the scene (throws SceneFileError), starts its masters, and builds its surfaces
    // and meshes (throws SurfaceError, MeshError, RayTracingError): a scene that cannot be
    // rendered is refused here. threads, when given, replaces the scene's render threads.
    StudioWorkspace(Host& host, const LoadedModule& module, const std::string& scenePath,
                    std::optional<int> threads);
    ~StudioWorkspace();
    StudioWorkspace(const StudioWorkspace&) = delete;
    StudioWorkspace& operator=(const StudioWorkspace&) = delete;

    SceneView sceneView() const;
    const std::vector<ServerView>& servers() const { return m_servers; }
    std::vector<NetworkView> networks() const;
    // Throws StudioNotFound for a surface the scene lacks.
    NetworkView networkOf(const std::string& surface) const;
    const std::string& file() const { return m_path; }

    // Answers the name the node was given.
    std::string addNode(const std::string& surface, const NewNode& node);
    void removeNode(const std::string& surface, const std::string& node);
    void connect(const std::string& surface, const ConnectionView& connection);
    void disconnect(const std::string& surface, const std::string& node, const std::string& input);

    PanelView panel(const std::string& surface, const std::string& node);
    std::vector<std::uint8_t> panelPicture(const std::string& surface, const std::string& node);
    // Each "LABEL", "VALUE" through the panel in order, as eval --set does; all or none.
    void setPanel(const std::string& surface, const std::string& node,
                  const std::vector<std::pair<std::string, std::string>>& values);

    PassOutcome renderPass(const PassRequest& request);
    PixelView tracePixel(int frame, int x, int y, int sample);

    // The scene in the text form render --save-scene writes.
    io::Bytes sceneText() const;
    // Over the scene's file, atomically; answers the file.
    std::string save();
    // A plain file name in the scene's folder ending in ".qscn"; the studio goes on with it.
    std::string saveAs(const std::string& name);
    // The scene of the autosave file in place of this one. Throws StudioNotFound when there is
    // none, RequestError when it cannot be read or built (the scene stays as it was).
    void resume(const std::string& autosavePath);

    // ".NAME.qscn.autosave" beside the scene file.
    std::string autosavePath() const;

private:
    const SurfaceDescription& surfaceNamed(const std::string& surface) const;
    // Changes one surface's description; the renderer's networks are the caller's to match.
    void changeSurface(const std::string& surface,
                       const std::function<void(SurfaceDescription&)>& change);
    SurfaceNetwork& networkNamed(const std::string& surface) const;
    Node& liveNode(const std::string& surface, const std::string& node) const;
    // Null for a host node.
    ModuleNode* moduleNodeNamed(const std::string& surface, const std::string& node) const;
    // Builds a new renderer from surfaces; on a fault the scene keeps its surfaces and
    // renderer and RequestError names the fault.
    void rebuild(std::vector<SurfaceDescription> surfaces);
    std::vector<ServerView> learnServers();
    std::string sceneName(const Node& node) const;
    std::vector<std::string> newFailures(const std::vector<Failure>& before) const;
    // The node's open panel, or null when it has none.
    PanelSubject* panelOf(ModuleNode& node);

    Host& m_host;
    const LoadedModule& m_module;
    std::string m_path;
    std::optional<int> m_threads;
    std::unique_ptr<RenderSession> m_session;
    std::unique_ptr<Renderer> m_renderer;
    std::vector<ServerView> m_servers;
    // Each module node's panel, opened when first asked for and kept open while the node lives,
    // as the host keeps an open panel (a module may hand out its panel once per instance); null
    // for a node without one. Closed before the renderer and its nodes go.
    std::map<const ModuleNode*, std::unique_ptr<PanelSubject>> m_panels;
};

} // namespace quarn::host
