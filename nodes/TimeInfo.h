// Time Info: the time, frame and frame rate of the last new time, the same for every spot of
// a frame. (plx::TimeInfo is the host's time service; this node does not use it.)
#pragma once

#include "plx/node_connectors.h"
#include "plx/xpanel_node_handler.h"

class TimeInfo : public plx::XPanelNodeHandler {
public:
    TimeInfo(void* priv, void* context, LWError* error);
    // Takes time, frame and frame rate; outputs and panel stay with each node.
    TimeInfo& operator=(const TimeInfo& other);
    ~TimeInfo() noexcept(false) override = default;

    // Any render thread, concurrently: reads the three values kept at NewTime.
    void Evaluate(LWNodalAccess* access, void* output, void* value) override;
    // From the interface thread: keeps frame and time and, outside the modeller, the scene's
    // frame rate.
    const char* NewTime(int frame, double time) override;

    // From the interface thread: builds the panel (logo and address only) on the first call.
    int Interface(int version, LWInterface* local, void* serverData) override;

private:
    plx::LWNodeUtility m_utility;
    plx::LWNodeOutput* m_timeOut = nullptr;
    plx::LWNodeOutput* m_frameOut = nullptr;
    plx::LWNodeOutput* m_fpsOut = nullptr;
    double m_seconds = 0.0;
    int m_frameNumber = 0;
    double m_framesPerSecond = 24.0;
};
