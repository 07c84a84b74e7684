// One boostable value of the booster nodes: an animatable Boost, or, while a Curve input is
// connected, a factor moving from Boost towards an animatable Maximum as the curve goes from 0
// to 1. Also the camera-rays-only option that every booster node carries.
#pragma once

#include <memory>
#include <string>

#include "hostapi/lwio.h"
#include "hostapi/lwnode.h"
#include "hostapi/lwxpanel.h"
#include "plx/node_connectors.h"
#include "plx/storage.h"
#include "plx/storeable.h"
#include "plx/vparm.h"

namespace plx {
class NodeHandler;
}

// Final: nothing derives from a channel, so its destructor need not be virtual.
class BoosterChannel final : public plx::Storeable {
public:
    BoosterChannel() = default;
    // The two parameters belong to this channel alone.
    BoosterChannel(const BoosterChannel&) = delete;
    // Takes both parameters, value and envelope; the inputs stay those of this channel.
    BoosterChannel& operator=(const BoosterChannel& other);
    ~BoosterChannel() = default;

    // Creates the inputs name + " Boost", " Curve", " Maximum" on node, then the parameters
    // name + "Boost" and name + "Maximum" in the node's channel group; from the node's
    // constructor.
    void Initialize(plx::NodeHandler& node, const std::string& name);

    // Caches both parameters at time; from the interface thread before evaluation.
    void NewTime(int frame, double time);

    // Multiply by the factor of this spot: three colour components, or one value. No clamping:
    // curves outside 0 to 1 extrapolate and a negative factor inverts. Any render thread;
    // writes only through the argument.
    void evaluate(LWNodalAccess* access, double* colour) const;
    void evaluate(LWNodalAccess* access, double& value) const;

    // What the panel shows: Boost always; Maximum only while the curve makes use of it and no
    // input supplies it.
    void* BaseGet() const;
    void* MaxGet() const;

    // The channel's blocks, "BASE" and "RANG"; from the interface thread.
    const char* Load(const plx::LoadState& state) override;
    const char* Save(const plx::SaveState& state) override;

private:
    double factor(LWNodalAccess* access) const;

    plx::LWNodeInput* m_boostInput = nullptr;
    plx::LWNodeInput* m_maximumInput = nullptr;
    plx::LWNodeInput* m_curveInput = nullptr;
    plx::LWNodeUtility m_utility;
    std::unique_ptr<plx::VParm> m_boost;
    std::unique_ptr<plx::VParm> m_maximum;
};

// The camera-rays-only option of a booster node and the render camera it compares against.
struct CameraRaysOnly {
    // The option's saved block, a byte that reads as on only when it is 1.
    static constexpr LWBlockIdent block{LW_BLOCK_ID('C', 'A', 'M', 'O'), "CameraOnly"};

    // Whether the spot is boosted: always with the option off; with it on, when no item cast
    // the ray or the render camera did. Any render thread.
    bool boosts(const LWNodalAccess* access) const {
        return !enabled || access->sourceID == nullptr || access->sourceID == camera;
    }

    // Asks the scene for the render camera at time; from the node's NewTime. The modeller, or
    // a host without the scene service, leaves the camera as it was.
    void findCamera(double time);

    // The panel's value of the option, in the static int of the calling node class.
    void* show(int& shown) const {
        shown = enabled ? 1 : 0;
        return &shown;
    }
    // A set without a value changes nothing.
    void set(const void* value) {
        if (value != nullptr) {
            enabled = *static_cast<const int*>(value) != 0;
        }
    }

    LWItemID camera = nullptr;
    bool enabled = true;
};

// The panel of the boosters of one channel (Colour and Scalar Booster): Boost, Maximum and the
// option under the shared head. The data table lists the three values.
struct SingleBoosterPanel {
    enum Control : unsigned int { BoostID = 0x9000, MaximumID, CameraRaysID };
    static LWXPanelControl controls[];
    static LWXPanelDataDesc data[];
    static void* hints[];
};
