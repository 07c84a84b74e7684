// Material Booster: multiplies each of the five channels of a material by the factor of its own
// booster channel, optionally only where the ray that reached the spot came from the render
// camera.
#pragma once

#include <array>
#include <cstddef>

#include "nodes/BoosterChannel.h"
#include "nodes/MaterialChannels.h"
#include "plx/node_connectors.h"
#include "plx/xpanel_node_handler.h"

class MaterialBooster : public plx::XPanelNodeHandler {
public:
    static constexpr std::size_t channelCount = materialchannels::count;

    // Refuses hosts older than 9.2 through the creation error text.
    MaterialBooster(void* priv, void* context, LWError* error);
    MaterialBooster(const MaterialBooster&) = delete;
    // Copies the five channels and the camera-rays-only option; connectors, panel and the
    // camera found at the last NewTime stay.
    MaterialBooster& operator=(const MaterialBooster& other);
    ~MaterialBooster() noexcept(false) override = default;

    // The five channel blocks and "CAMO"; from the interface thread. Both answer null.
    const char* Load(const plx::LoadState& state) override;
    const char* Save(const plx::SaveState& state) override;

    // Any render thread: boosts in locals and writes nothing to the node.
    void Evaluate(LWNodalAccess* access, void* output, void* value) override;
    // Asked by hosts of activation version 2: 1.
    unsigned int Flags() override { return 1; }

    // Boost and Maximum of each channel and the option, built on the first call.
    int Interface(int version, LWInterface* local, void* serverData) override;
    void* DataGet(unsigned int id) override;
    // Only the option is stored; the host edits the parameters itself. Answers 1.
    int DataSet(unsigned int id, void* value) override;

    // Caches the channels' values and finds the render camera at time; from the interface
    // thread before evaluation.
    const char* NewTime(int frame, double time) override;

private:
    plx::LWNodeUtility m_utility;
    plx::LWNodeOutput* m_materialOut = nullptr;
    plx::LWNodeInput* m_materialIn = nullptr;
    std::array<BoosterChannel, channelCount> m_channels;
    CameraRaysOnly m_cameraRays;
};
