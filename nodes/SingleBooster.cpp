#include "nodes/SingleBooster.h"

SingleBooster::SingleBooster(void* priv, void* context, LWError* error,
                             const LWBlockIdent& channelBlock, int& cameraRaysShown)
    : XPanelNodeHandler(priv, context, error), m_blocks{CameraRaysOnly::block, channelBlock,
                                                        LWBlockIdent{0, nullptr}},
      m_cameraRaysShown(cameraRaysShown) {}

SingleBooster& SingleBooster::operator=(const SingleBooster& other) {
    if (this != &other) {
        m_channel = other.m_channel;
        m_cameraRays.enabled = other.m_cameraRays.enabled;
    }
    return *this;
}

const char* SingleBooster::Load(const plx::LoadState& state) {
    return state.readBlocks(m_blocks.data(), [&](LWID id) {
        if (id == CameraRaysOnly::block.id) {
            state.readValue(m_cameraRays.enabled);
        } else {
            state.read(m_channel);
        }
    });
}

const char* SingleBooster::Save(const plx::SaveState& state) {
    state.WriteValue(CameraRaysOnly::block, m_cameraRays.enabled);
    state.WriteItem(m_blocks[1], m_channel, false);
    return nullptr;
}

int SingleBooster::Interface(int, LWInterface* local, void*) {
    provideViewXPanel(local, SingleBoosterPanel::controls, SingleBoosterPanel::data,
                      SingleBoosterPanel::hints);
    return 0;
}

void* SingleBooster::DataGet(unsigned int id) {
    switch (id) {
    case SingleBoosterPanel::BoostID:
        return m_channel.BaseGet();
    case SingleBoosterPanel::MaximumID:
        return m_channel.MaxGet();
    case SingleBoosterPanel::CameraRaysID:
        return m_cameraRays.show(m_cameraRaysShown);
    default:
        return nullptr;
    }
}

int SingleBooster::DataSet(unsigned int id, void* value) {
    if (id == SingleBoosterPanel::CameraRaysID) {
        m_cameraRays.set(value);
    }
    return 1;
}

const char* SingleBooster::NewTime(int frame, double time) {
    XPanelNodeHandler::NewTime(frame, time);
    m_channel.NewTime(frame, time);
    m_cameraRays.findCamera(time);
    return nullptr;
}
