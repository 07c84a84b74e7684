// Scalar Booster: the Colour Booster for one number.
#pragma once

#include "nodes/SingleBooster.h"
#include "plx/node_connectors.h"

class ScalarBooster : public SingleBooster {
public:
    ScalarBooster(void* priv, void* context, LWError* error);
    ScalarBooster(const ScalarBooster&) = delete;
    // Copies the channel and the camera-rays-only option; connectors, panel and the camera
    // found at the last NewTime stay.
    ScalarBooster& operator=(const ScalarBooster& other);
    ~ScalarBooster() noexcept(false) override = default;

    // Any render thread: boosts in locals and writes nothing to the node.
    void Evaluate(LWNodalAccess* access, void* output, void* value) override;

private:
    plx::LWNodeUtility m_utility;
    plx::LWNodeOutput* m_scalarOut = nullptr;
    plx::LWNodeInput* m_scalarIn = nullptr;
};
