// Plx Tint: its Colour input tinted by a colour of its panel, as strongly as the panel says.
#pragma once

#include <array>

#include "plx/node_connectors.h"
#include "plx/xpanel_node_handler.h"

class TintNode : public plx::XPanelNodeHandler {
public:
    TintNode(void* priv, void* context, LWError* error);
    TintNode(const TintNode&) = delete;
    // The host copies a node's settings; its connectors and panel stay its own.
    TintNode& operator=(const TintNode& other);
    ~TintNode() noexcept(false) override = default;

    // Any render thread, several at once: reads the settings, writes only into locals.
    void Evaluate(LWNodalAccess* access, void* output, void* value) override;

    // The tint and the strength, one block each, in both of the host's file forms. A damaged
    // block is refused with a message and changes nothing.
    const char* Load(const plx::LoadState& state) override;
    const char* Save(const plx::SaveState& state) override;

    // The panel, built on the first call, and the values its controls show and set.
    int Interface(int version, LWInterface* local, void* serverData) override;
    void* DataGet(unsigned int id) override;
    int DataSet(unsigned int id, void* value) override;

private:
    plx::LWNodeInput* m_colourIn = nullptr;
    plx::LWNodeOutput* m_colourOut = nullptr;
    std::array<double, 3> m_tint{1.0, 0.6, 0.2};
    // 1 tints fully, 0 passes the colour through; the panel shows it as a percentage.
    double m_strength = 0.5;
};
