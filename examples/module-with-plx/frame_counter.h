// Plx Frame Counter: a master that counts the frames of each render and, when the render is
// done, says how many there were and which came last.
#pragma once

#include <string>

#include "plx/master_handler.h"
#include "plx/message.h"

class FrameCounter : public plx::MasterHandler {
public:
    FrameCounter(void* priv, void* context, LWError* error);
    FrameCounter(const FrameCounter&) = delete;
    FrameCounter& operator=(const FrameCounter& other);
    ~FrameCounter() noexcept(false) override = default;

    // From the interface thread; the event's data is the host's, for this call only.
    double Event(const LWMasterAccess* access) override;
    // The render notifications besides the commands every master hears.
    unsigned int Flags() override { return LWMASTER_FLAG_NOTIFICATIONS; }

private:
    // Held while the master lives; a host without messages hears nothing from it.
    plx::LWMessage m_messages;
    int m_frames = 0;
    long long m_lastFrame = 0;
};
