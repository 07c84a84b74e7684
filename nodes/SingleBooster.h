// What the Colour and Scalar Boosters share: one booster channel and the camera-rays-only
// option, their panel, their two saved blocks and their new time. Each booster adds its
// connectors and its evaluation.
#pragma once

#include <array>

#include "nodes/BoosterChannel.h"
#include "plx/xpanel_node_handler.h"

class SingleBooster : public plx::XPanelNodeHandler {
public:
    SingleBooster(const SingleBooster&) = delete;
    ~SingleBooster() noexcept(false) override = default;

    // "CAMO" and the channel's block; from the interface thread. Both answer null.
    const char* Load(const plx::LoadState& state) override;
    const char* Save(const plx::SaveState& state) override;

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

protected:
    // channelBlock is the block the channel is saved in; cameraRaysShown the static int of the
    // booster's class that its panel shows the option through.
    SingleBooster(void* priv, void* context, LWError* error, const LWBlockIdent& channelBlock,
                  int& cameraRaysShown);
    // Copies the channel and the camera-rays-only option; connectors, panel and the camera
    // found at the last NewTime stay.
    SingleBooster& operator=(const SingleBooster& other);

    BoosterChannel m_channel;
    CameraRaysOnly m_cameraRays;

private:
    std::array<LWBlockIdent, 3> m_blocks;
    int& m_cameraRaysShown;
};
