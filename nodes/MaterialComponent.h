// One channel of the Material Blender: its blending mode and animatable opacity, the inputs
// that may replace both, and the blend of a foreground channel over a background channel.
#pragma once

#include <memory>
#include <string>

#include "hostapi/lwnode.h"
#include "plx/node_connectors.h"
#include "plx/storage.h"
#include "plx/storeable.h"
#include "plx/vparm.h"

namespace plx {
class NodeHandler;
}

// Final: nothing derives from a channel, so its destructor need not be virtual.
class MaterialComponent final : public plx::Storeable {
public:
    // The entries of every mode pop-up, closed by null; an index is a mode of the host's blend.
    static const char* const modeNames[];
    static constexpr int lastMode = 13;

    MaterialComponent() = default;
    // The opacity parameter belongs to this channel alone.
    MaterialComponent(const MaterialComponent&) = delete;
    // Takes mode and opacity envelope; the inputs stay those of this channel.
    MaterialComponent& operator=(const MaterialComponent& other);
    ~MaterialComponent() = default;

    // Creates the channel's inputs on node and its opacity parameter in the node's channel
    // group; from the node's constructor.
    void Initialize(plx::NodeHandler& node, const std::string& name);

    // Stores the mode as given; a mode outside the list is limited only when blending.
    void setMode(int mode) { m_mode = mode; }
    int storedMode() const { return m_mode; }

    // What the panel shows: nothing while the matching input is connected.
    void* ModeGet();
    void* OpacityGet() const;

    // The mode and opacity of one spot: the stored values, replaced by connected inputs. The
    // mode is not limited here. Any render thread.
    int getMode(LWNodalAccess* access) const;
    double getOpacity(LWNodalAccess* access) const;

    // Blends one colour channel into result; background and foreground are the caller's and
    // take what their inputs deliver. At opacity 0 neither the foreground nor the mode input
    // is evaluated. Any render thread; writes only through its arguments.
    void evaluate(LWNodalAccess* access, double* background, double* foreground,
                  const plx::LWNodeInput* backgroundInput, const plx::LWNodeInput* foregroundInput,
                  double* result, double opacity) const;
    // The same for a channel of one value.
    void evaluate(LWNodalAccess* access, double& background, double& foreground,
                  const plx::LWNodeInput* backgroundInput, const plx::LWNodeInput* foregroundInput,
                  double& result, double opacity) const;

    // Caches the opacity at time for evaluation; from the interface thread before a render.
    const char* NewTime(int frame, double time);

    // The channel's blocks, "MODE" and "OPAC"; from the interface thread.
    const char* Load(const plx::LoadState& state) override;
    const char* Save(const plx::SaveState& state) override;

private:
    // The stored or delivered mode, limited to the host's modes.
    int blendMode(LWNodalAccess* access) const;

    plx::LWNodeInput* m_modeInput = nullptr;
    plx::LWNodeInput* m_opacityInput = nullptr;
    plx::LWNodeUtility m_utility;
    std::unique_ptr<plx::VParm> m_opacity;
    int m_mode = 0;
};
