// Simple Colour Corrector: a colour path (brightness, contrast, hue, saturation, gamma,
// invert) and a scalar path (brightness, contrast, gamma, invert). Every correction is an
// animatable panel value that an input of the same name replaces per spot.
#pragma once

#include <array>
#include <memory>

#include "nodes/SimpleColourCorrector.h"
#include "plx/node_connectors.h"
#include "plx/vparm.h"
#include "plx/xpanel_node_handler.h"

class SimpleCCNode : public plx::XPanelNodeHandler {
public:
    SimpleCCNode(void* priv, void* context, LWError* error);
    SimpleCCNode(const SimpleCCNode&) = delete;
    // Copies the colour and scalar values and the corrector; a node assigned to itself stays.
    SimpleCCNode& operator=(const SimpleCCNode& other);
    ~SimpleCCNode() noexcept(false) override;

    // From the interface thread; the blocks are listed in the source.
    const char* Load(const plx::LoadState& state) override;
    const char* Save(const plx::SaveState& state) override;

    // Any render thread, concurrently: reads the values sampled at NewTime and the inputs,
    // computes in locals, writes nothing to the node.
    void Evaluate(LWNodalAccess* access, void* output, void* value) override;
    // From the interface thread: samples the corrector, then the scalar and colour values.
    const char* NewTime(int frame, double time) override;

    // From the interface thread: builds the panel on the first call, hands its ID back.
    int Interface(int version, LWInterface* local, void* serverData) override;
    // A value fed by a connected input of the same name shows none.
    void* DataGet(unsigned int id) override;
    int DataSet(unsigned int id, void* value) override;

private:
    // The input that feeds the panel value id (0x9000 to 0x9007), or null.
    const plx::LWNodeInput* inputOf(unsigned int id) const;

    std::unique_ptr<plx::VParm> m_colour;
    std::unique_ptr<plx::VParm> m_scalar;
    // In creation order, which is also the order of the panel values they feed.
    std::array<plx::LWNodeInput*, 8> m_inputs{};
    plx::LWNodeOutput* m_colourOut = nullptr;
    plx::LWNodeOutput* m_scalarOut = nullptr;
    std::unique_ptr<SimpleColourCorrector> m_corrector;
};
