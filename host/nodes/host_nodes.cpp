#include "host/nodes/host_nodes.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace quarn::host {

namespace {

void setNumbers(EvaluationSlot& slot, std::initializer_list<double> numbers) {
    std::copy(numbers.begin(), numbers.end(), slot.value.numbers.begin());
    slot.set = true;
}

void setVector(EvaluationSlot& slot, const double (&vector)[3]) {
    setNumbers(slot, {vector[0], vector[1], vector[2]});
}

void setMix(EvaluationSlot& slot, const std::array<double, 3>& a, const std::array<double, 3>& b,
            double t) {
    setNumbers(slot,
               {a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t, a[2] + (b[2] - a[2]) * t});
}

double hashToUnit(std::int64_t x, std::int64_t y, std::int64_t z) {
    std::uint64_t h = static_cast<std::uint64_t>(x) * 0x9E3779B97F4A7C15ull ^
                      static_cast<std::uint64_t>(y) * 0xC2B2AE3D27D4EB4Full ^
                      static_cast<std::uint64_t>(z) * 0x165667B19E3779F9ull;
    h ^= h >> 29;
    h *= 0xBF58476D1CE4E5B9ull;
    h ^= h >> 32;
    return static_cast<double>(h >> 11) * (1.0 / 9007199254740992.0);
}

double smooth(double t) {
    return t * t * (3.0 - 2.0 * t);
}

// One octave: values at the lattice corners, blended smoothly. Coordinates too large for the
// lattice give 0.5 rather than overflow.
double valueNoise(double x, double y, double z) {
    constexpr double limit = 1e15;
    if (!(std::abs(x) < limit && std::abs(y) < limit && std::abs(z) < limit)) {
        return 0.5;
    }
    const double fx = std::floor(x), fy = std::floor(y), fz = std::floor(z);
    const auto ix = static_cast<std::int64_t>(fx), iy = static_cast<std::int64_t>(fy),
               iz = static_cast<std::int64_t>(fz);
    const double tx = smooth(x - fx), ty = smooth(y - fy), tz = smooth(z - fz);
    auto lerp = [](double a, double b, double t) {
        return a + (b - a) * t;
    };
    double plane[2];
    for (int dz = 0; dz < 2; ++dz) {
        const double near = lerp(hashToUnit(ix, iy, iz + dz), hashToUnit(ix + 1, iy, iz + dz), tx);
        const double far =
            lerp(hashToUnit(ix, iy + 1, iz + dz), hashToUnit(ix + 1, iy + 1, iz + dz), tx);
        plane[dz] = lerp(near, far, ty);
    }
    return lerp(plane[0], plane[1], tz);
}

template <std::size_t N>
std::array<double, N> read(const NodeInput& input, LWNodalAccess* access,
                           std::array<double, N> fallback) {
    double value[13]{};
    std::copy(fallback.begin(), fallback.end(), value);
    input.evaluate(access, value);
    std::array<double, N> result{};
    std::copy(value, value + N, result.begin());
    return result;
}

} // namespace

SpotInfoNode::SpotInfoNode(NodeGraph& graph, std::string name)
    : Node(graph, std::move(name), std::string()) {
    addOutput(LW_CONNECTION_VECTOR, "Position");
    addOutput(LW_CONNECTION_VECTOR, "Normal");
    addOutput(LW_CONNECTION_VECTOR, "Object Position");
    addOutput(LW_CONNECTION_VECTOR, "Ray Direction");
    addOutput(LW_CONNECTION_SCALAR, "Ray Length");
    addOutput(LW_CONNECTION_SCALAR, "Bounces");
    addOutput(LW_CONNECTION_SCALAR, "Thread");
}

void SpotInfoNode::evaluate(const NodeOutput& output, LWNodalAccess* access, EvaluationSlot& slot) {
    if (access == nullptr) {
        return;
    }
    const auto& outs = outputs();
    if (&output == outs[0].get()) {
        setVector(slot, access->wPos);
    } else if (&output == outs[1].get()) {
        setVector(slot, access->wNorm);
    } else if (&output == outs[2].get()) {
        setVector(slot, access->oPos);
    } else if (&output == outs[3].get()) {
        setVector(slot, access->rayDir);
    } else if (&output == outs[4].get()) {
        setNumbers(slot, {access->rayLength});
    } else if (&output == outs[5].get()) {
        setNumbers(slot, {static_cast<double>(access->bounces)});
    } else if (&output == outs[6].get()) {
        setNumbers(slot, {static_cast<double>(access->sampleThread)});
    }
}

TextureNode::TextureNode(NodeGraph& graph, std::string name, const std::array<double, 3>& colourA,
                         const std::array<double, 3>& colourB)
    : Node(graph, std::move(name), std::string()), m_colourA(colourA), m_colourB(colourB) {
    addOutput(LW_CONNECTION_COLOUR, "Colour");
    addOutput(LW_CONNECTION_SCALAR, "Value");
}

void TextureNode::evaluate(const NodeOutput& output, LWNodalAccess* access, EvaluationSlot& slot) {
    const double value = valueAt(access);
    if (&output == outputs().front().get()) {
        setMix(slot, m_colourA, m_colourB, value);
    } else {
        setNumbers(slot, {value});
    }
}

GradientNode::GradientNode(NodeGraph& graph, std::string name, const Settings& settings)
    : TextureNode(graph, std::move(name), settings.colourA, settings.colourB), m_settings(settings),
      m_input(addInput(LW_CONNECTION_SCALAR, "Input", nullptr, 2)) {}

double GradientNode::valueAt(LWNodalAccess* access) const {
    double along = access != nullptr ? access->wPos[m_settings.axis] : 0.0;
    m_input.evaluate(access, &along);
    const double span = m_settings.end - m_settings.start;
    const double t =
        span != 0.0 ? (along - m_settings.start) / span : (along >= m_settings.end ? 1.0 : 0.0);
    return std::isnan(t) ? 0.0 : std::clamp(t, 0.0, 1.0);
}

NoiseNode::NoiseNode(NodeGraph& graph, std::string name, const Settings& settings)
    : TextureNode(graph, std::move(name), settings.colourA, settings.colourB), m_settings(settings),
      m_position(addInput(LW_CONNECTION_VECTOR, "Position", nullptr, 2)) {}

double NoiseNode::noise(const std::array<double, 3>& position, double scale, int octaves) {
    double sum = 0.0;
    double weight = 0.0;
    double amplitude = 1.0;
    double frequency = scale;
    for (int octave = 0; octave < octaves; ++octave) {
        sum += amplitude * valueNoise(position[0] * frequency, position[1] * frequency,
                                      position[2] * frequency);
        weight += amplitude;
        amplitude *= 0.5;
        frequency *= 2.0;
    }
    return weight > 0.0 ? sum / weight : 0.5;
}

double NoiseNode::valueAt(LWNodalAccess* access) const {
    std::array<double, 3> position{};
    if (access != nullptr) {
        position = {access->wPos[0], access->wPos[1], access->wPos[2]};
    }
    return noise(read(m_position, access, position), m_settings.scale, m_settings.octaves);
}

SurfaceNode::SurfaceNode(NodeGraph& graph, std::string name)
    : Node(graph, std::move(name), std::string()),
      m_colour(addInput(LW_CONNECTION_COLOUR, "Colour", nullptr, 2)),
      m_luminosity(addInput(LW_CONNECTION_SCALAR, "Luminosity", nullptr, 2)),
      m_diffuse(addInput(LW_CONNECTION_SCALAR, "Diffuse", nullptr, 2)),
      m_specular(addInput(LW_CONNECTION_SCALAR, "Specular", nullptr, 2)),
      m_glossiness(addInput(LW_CONNECTION_SCALAR, "Glossiness", nullptr, 2)),
      m_reflection(addInput(LW_CONNECTION_SCALAR, "Reflection", nullptr, 2)),
      m_transparency(addInput(LW_CONNECTION_SCALAR, "Transparency", nullptr, 2)),
      m_refraction(addInput(LW_CONNECTION_SCALAR, "Refraction", nullptr, 2)),
      m_material(addInput(LW_CONNECTION_MATERIAL, "Material", nullptr, 2)) {}

void SurfaceNode::evaluate(const NodeOutput&, LWNodalAccess*, EvaluationSlot&) {}

SurfaceNode::Values SurfaceNode::values(LWNodalAccess* access) const {
    Values values;
    values.colour = read(m_colour, access, values.colour);
    m_luminosity.evaluate(access, &values.luminosity);
    m_diffuse.evaluate(access, &values.diffuse);
    m_specular.evaluate(access, &values.specular);
    m_glossiness.evaluate(access, &values.glossiness);
    m_reflection.evaluate(access, &values.reflection);
    m_transparency.evaluate(access, &values.transparency);
    m_refraction.evaluate(access, &values.refraction);
    if (m_material.connected()) {
        values.hasMaterial = m_material.evaluate(access, &values.material) != 0;
    }
    return values;
}

} // namespace quarn::host
