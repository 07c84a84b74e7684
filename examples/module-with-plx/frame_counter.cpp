#include "frame_counter.h"

#include <climits>
#include <cstdint>

#include "plx/server.h"

namespace {

ServerTagInfo tags[] = {{"Plx Frame Counter", LW_TAG_USERNAME},
                        {"Examples", LW_TAG_COMMANDGROUP},
                        {"Counts the frames of each render", LW_TAG_DESCRIPTION},
                        {nullptr, 0}};

// A master without an options panel: the handler alone.
const bool registered =
    (plx::LWServer::AddPlugin(LWMASTER_HANDLER_CLASS, "PlxFrameCounter",
                              &plx::MasterAdaptor<FrameCounter, LWMASTER_TYPE_SCENE>::Activate,
                              tags),
     true);

} // namespace

FrameCounter::FrameCounter(void* priv, void* context, LWError* error)
    : MasterHandler(priv, context, error) {
    m_descLine = "Counts the frames of each render";
}

FrameCounter& FrameCounter::operator=(const FrameCounter& other) {
    if (this != &other) {
        MasterHandler::operator=(other);
        m_frames = other.m_frames;
        m_lastFrame = other.m_lastFrame;
    }
    return *this;
}

double FrameCounter::Event(const LWMasterAccess* access) {
    if (access == nullptr) {
        return 0.0;
    }
    switch (access->eventCode) {
    case LWEVENT_RENDER_START:
        m_frames = 0;
        break;
    case LWEVENT_FRAME_RENDERED:
        // The frame's number is the data pointer itself.
        m_lastFrame = static_cast<long long>(reinterpret_cast<std::intptr_t>(access->eventData));
        if (m_frames < INT_MAX) {
            ++m_frames;
        }
        break;
    case LWEVENT_RENDER_DONE:
        if (const LWMessageFuncs* messages = m_messages.getGlobal()) {
            const std::string line = std::to_string(m_frames) + " frame(s) rendered, the last " +
                                     std::to_string(m_lastFrame);
            messages->info("Plx Frame Counter", line.c_str());
        }
        break;
    default:
        break;
    }
    return 0.0;
}
