// Scalar Booster: the Colour Booster for one number.
#pragma once

#include "nodes/BoosterChannel.h"
#include "plx/node_connectors.h"
#include "plx/xpanel_node_handler.h"

class ScalarBooster : public plx::XPanelNodeHandler {
public:
    ScalarBooster(void* priv, void* context, LWError* error);
    ScalarBooster(const ScalarBooster&) = delete;
    // Copies the channel and the camera-rays-only option; connectors, panel and the camera
    // found at the last NewTime stay.
    ScalarBooster& operator=(const ScalarBooster& other);
    ~ScalarBooster() noexcept(false) override = default;

    // "CAMO" and "SCLR"; from the interface thread. Both answer null.
    const char* Load(const plx::LoadState& state) override;
    const char* Save(const plx::SaveState& state) override;

    // Any render thread: boosts in locals and writes nothing to the node.
    void Evaluate(LWNodalAccess* access, void* output, void* value) override;
    // Asked by hosts of activation version 2: 1.
    unsigned int Flags() override { return 1; }

    // Boost, Maximum and the option, built on the first call.
    int Interface(int version, LWInterface* local, void* serverData) override;
    void* DataGet(unsigned int id) override;
    // Only the option is stored; the host edits the parameters itself. Answers 1.
    int DataSet(unsigned int id, void* value) override;

    // Caches the channel's values and finds the render camera at time; from the interface
    // thread before evaluation.
    const char* NewTime(int frame, double time) override;

private:
    plx::LWNodeUtility m_utility;
    plx::LWNodeOutput* m_scalarOut = nullptr;
    plx::LWNodeInput* m_scalarIn = nullptr;
    BoosterChannel m_channel;
    CameraRaysOnly m_cameraRays;
};
