// Material Blender: layers a foreground material over a background material channel by
// channel, each channel with its own blending mode and opacity.
#pragma once

#include <array>
#include <cstddef>

#include "nodes/MaterialChannels.h"
#include "nodes/MaterialComponent.h"
#include "plx/node_connectors.h"
#include "plx/xpanel_node_handler.h"

class MaterialMixer : public plx::XPanelNodeHandler {
public:
    static constexpr std::size_t channelCount = materialchannels::count;

    // Refuses hosts older than 9.2 through the creation error text.
    MaterialMixer(void* priv, void* context, LWError* error);
    MaterialMixer(const MaterialMixer&) = delete;
    // Copies modes and opacities of the five channels; inputs, outputs and panel stay.
    MaterialMixer& operator=(const MaterialMixer& other);
    ~MaterialMixer() noexcept(false) override = default;

    // The five channel blocks; from the interface thread. Both answer null.
    const char* Load(const plx::LoadState& state) override;
    const char* Save(const plx::SaveState& state) override;

    // Any render thread: blends in locals and writes nothing to the node.
    void Evaluate(LWNodalAccess* access, void* output, void* value) override;
    // Asked by hosts of activation version 2: 1.
    unsigned int Flags() override { return 1; }

    // The panel of mode pop-ups and opacity envelopes, built on the first call.
    int Interface(int version, LWInterface* local, void* serverData) override;
    void* DataGet(unsigned int id) override;
    // Modes are stored; opacities are the host's parameters and need nothing. Answers 1.
    int DataSet(unsigned int id, void* value) override;

    // Caches the opacities at time; from the interface thread before evaluation.
    const char* NewTime(int frame, double time) override;

private:
    // What one channel blends: its part of the material records and its own inputs.
    struct ChannelInputs {
        plx::LWNodeInput* background = nullptr;
        plx::LWNodeInput* foreground = nullptr;
    };

    void evaluateMaterial(LWNodalAccess* access, void* value) const;
    void evaluateChannel(LWNodalAccess* access, std::size_t k, void* value) const;
    // Whether channel k needs the background material: its own input does not replace it
    // and the blend would use it.
    bool needsBackground(LWNodalAccess* access, std::size_t k, double opacity) const;
    // Whether the "Material" output needs the foreground material: some channel blends and not
    // every channel has its own foreground input.
    bool needsForeground(const std::array<double, channelCount>& opacity) const;
    // A channel blends its foreground at any opacity but 0; a negative one too, which a host
    // whose blend extrapolates weighs in.
    static bool blendsForeground(double opacity) { return opacity != 0.0; }
    // Channel k of three records blended; the records are the caller's.
    void blendChannel(LWNodalAccess* access, std::size_t k, LWNodalMaterial& background,
                      LWNodalMaterial& foreground, LWNodalMaterial& result, double opacity) const;

    plx::LWNodeUtility m_utility;
    plx::LWNodeOutput* m_materialOut = nullptr;
    std::array<plx::LWNodeOutput*, channelCount> m_channelOut{};
    plx::LWNodeInput* m_backgroundIn = nullptr;
    plx::LWNodeInput* m_foregroundIn = nullptr;
    std::array<ChannelInputs, channelCount> m_channelIn{};
    std::array<MaterialComponent, channelCount> m_components;
};
