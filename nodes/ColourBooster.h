// Colour Booster: multiplies a colour by the factor of one booster channel, optionally only
// where the ray that reached the spot came from the render camera.
#pragma once

#include "nodes/SingleBooster.h"
#include "plx/node_connectors.h"

class ColourBooster : public SingleBooster {
public:
    ColourBooster(void* priv, void* context, LWError* error);
    ColourBooster(const ColourBooster&) = delete;
    // Copies the channel and the camera-rays-only option; connectors, panel and the camera
    // found at the last NewTime stay.
    ColourBooster& operator=(const ColourBooster& other);
    ~ColourBooster() noexcept(false) override = default;

    // Any render thread: boosts in locals and writes nothing to the node.
    void Evaluate(LWNodalAccess* access, void* output, void* value) override;

private:
    plx::LWNodeUtility m_utility;
    plx::LWNodeOutput* m_colourOut = nullptr;
    plx::LWNodeInput* m_colourIn = nullptr;
};
