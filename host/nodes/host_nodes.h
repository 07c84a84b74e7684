// The host's own nodes of a surface network: what a render offers beside the module's nodes.
// Spot Info hands out the spot's render data, Gradient and Noise are textures, and Surface is
// the destination whose inputs the renderer turns into a pixel (docs/host.md, "Render").
//
// Threads: evaluation from any number of render threads at once; settings change only on the
// interface thread.
#pragma once

#include <array>
#include <string>

#include "host/nodes/node_graph.h"

namespace quarn::host {

// Outputs "Position", "Normal", "Object Position", "Ray Direction" (vectors), "Ray Length",
// "Bounces" and "Thread" (scalars), taken from the access record.
class SpotInfoNode : public Node {
public:
    SpotInfoNode(NodeGraph& graph, std::string name);
    void evaluate(const NodeOutput& output, LWNodalAccess* access, EvaluationSlot& slot) override;
};

// A texture of the host: a value from 0 to 1 at each spot, and the colour that far from
// ColourA to ColourB. Outputs "Colour" and "Value".
class TextureNode : public Node {
public:
    void evaluate(const NodeOutput& output, LWNodalAccess* access, EvaluationSlot& slot) final;

protected:
    TextureNode(NodeGraph& graph, std::string name, const std::array<double, 3>& colourA,
                const std::array<double, 3>& colourB);

private:
    // From 0 to 1; from any render thread.
    virtual double valueAt(LWNodalAccess* access) const = 0;

    std::array<double, 3> m_colourA;
    std::array<double, 3> m_colourB;
};

// Two colours blended along a scalar: the "Input" when connected, else the spot's position
// along an axis; from Start (ColourA) to End (ColourB), held at the ends.
class GradientNode : public TextureNode {
public:
    struct Settings {
        int axis = 1; // 0 x, 1 y, 2 z
        double start = 0.0;
        double end = 1.0;
        std::array<double, 3> colourA{0.0, 0.0, 0.0};
        std::array<double, 3> colourB{1.0, 1.0, 1.0};
    };
    GradientNode(NodeGraph& graph, std::string name, const Settings& settings);

private:
    double valueAt(LWNodalAccess* access) const override;

    Settings m_settings;
    NodeInput& m_input;
};

// Fractal value noise of the "Position" input (or the spot's world position), Octaves layers
// of halving amplitude and doubling frequency from Scale. Deliberately costly with many
// octaves: what a Cache is put in front of.
class NoiseNode : public TextureNode {
public:
    struct Settings {
        double scale = 1.0;
        int octaves = 4;
        std::array<double, 3> colourA{0.0, 0.0, 0.0};
        std::array<double, 3> colourB{1.0, 1.0, 1.0};
    };
    NoiseNode(NodeGraph& graph, std::string name, const Settings& settings);

    // The noise itself, 0 to 1.
    static double noise(const std::array<double, 3>& position, double scale, int octaves);

private:
    double valueAt(LWNodalAccess* access) const override;

    Settings m_settings;
    NodeInput& m_position;
};

// The destination of a surface: inputs only. Unconnected inputs keep the defaults below.
class SurfaceNode : public Node {
public:
    // What the inputs delivered for one spot.
    struct Values {
        std::array<double, 3> colour{0.8, 0.8, 0.8};
        double luminosity = 0.0;
        double diffuse = 1.0;
        double specular = 0.0;
        double glossiness = 0.4;
        double reflection = 0.0;
        double transparency = 0.0;
        double refraction = 1.0;
        bool hasMaterial = false;
        LWNodalMaterial material{};
    };

    SurfaceNode(NodeGraph& graph, std::string name);
    void evaluate(const NodeOutput& output, LWNodalAccess* access, EvaluationSlot& slot) override;

    // Evaluates every connected input for the spot.
    Values values(LWNodalAccess* access) const;

private:
    NodeInput& m_colour;
    NodeInput& m_luminosity;
    NodeInput& m_diffuse;
    NodeInput& m_specular;
    NodeInput& m_glossiness;
    NodeInput& m_reflection;
    NodeInput& m_transparency;
    NodeInput& m_refraction;
    NodeInput& m_material;
};

} // namespace quarn::host
