#include "nodes/TimeInfo.h"

#include "plx/lightwave.h"
#include "plx/panel_head.h"
#include "plx/registration.h"
#include "plx/scene.h"

namespace {

ServerTagInfo timeInfoTags[] = {{"Time Info", LW_TAG_USERNAME},
                                {"Quarn Tools", LW_TAG_COMMANDGROUP},
                                {"Quarn/Additional", LW_TAG_NODEGROUP},
                                {nullptr, 0}};

const bool registered = plx::RegisterXPanelNode<TimeInfo, 2, 1>("QuarnTimeInfo", timeInfoTags);

LWXPanelControl controls[] = {plx::logoControl, plx::addressControl, {0, nullptr, nullptr}};
LWXPanelDataDesc data[] = {{0, nullptr, nullptr}};
void* hints[] = {plx::hintWord(LWXP_HINT_INCLUDE), plx::hintWord(0),
                 static_cast<void*>(plx::QuarnHint), plx::hintWord(0)};

} // namespace

TimeInfo::TimeInfo(void* priv, void* context, LWError* error)
    : XPanelNodeHandler(priv, context, error) {
    m_timeOut = addOutput(LW_CONNECTION_SCALAR, "Time");
    m_frameOut = addOutput(LW_CONNECTION_INTEGER, "Frame");
    m_fpsOut = addOutput(LW_CONNECTION_SCALAR, "Frames per Second");
    setNodeColour(11, 8, 51);
}

TimeInfo& TimeInfo::operator=(const TimeInfo& other) {
    if (this != &other) {
        XPanelNodeHandler::operator=(other);
        m_seconds = other.m_seconds;
        m_frameNumber = other.m_frameNumber;
        m_framesPerSecond = other.m_framesPerSecond;
    }
    return *this;
}

void TimeInfo::Evaluate(LWNodalAccess*, void* output, void* value) {
    if (m_timeOut->is(output)) {
        m_timeOut->setValue(value, m_seconds);
    } else if (m_frameOut->is(output)) {
        m_frameOut->setValue(value, m_frameNumber);
    } else if (m_fpsOut->is(output)) {
        m_fpsOut->setValue(value, m_framesPerSecond);
    }
}

const char* TimeInfo::NewTime(int frame, double time) {
    m_frameNumber = frame;
    m_seconds = time;
    // The modeller has no scene: the frame rate stays as it was.
    if (plx::LightWave::isModeller()) {
        return nullptr;
    }
    const plx::SceneInfo scene;
    if (const LWSceneInfo* info = scene.getGlobal()) {
        m_framesPerSecond = info->framesPerSecond;
    }
    return nullptr;
}

int TimeInfo::Interface(int, LWInterface* local, void*) {
    provideViewXPanel(local, controls, data, hints);
    return 0;
}
