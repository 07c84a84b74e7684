#include "bench/node_setups.h"

namespace quarn::bench {

namespace {

constexpr unsigned int lambertLight = 0x9000;

void feedBooster(BenchHost& host, host::ModuleNode& node, const char* channel) {
    const std::string name(channel);
    host.feed(node, name + " Boost", LW_CONNECTION_SCALAR, {1.5});
    host.feed(node, name + " Curve", LW_CONNECTION_SCALAR, {0.5});
}

const NodeSetup setups[] = {
    {"MaterialBlender", "Material Blender", "Material",
     [](BenchHost& host, host::ModuleNode& node, bool) {
         host.feed(node, "Bg Material", LW_CONNECTION_MATERIAL,
                   {0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9, 0.1, 0.2, 0.3, 0.4});
         host.feed(node, "Fg Material", LW_CONNECTION_MATERIAL,
                   {0.9, 0.8, 0.7, 0.6, 0.5, 0.4, 0.3, 0.2, 0.1, 0.9, 0.8, 0.7, 0.6});
         host.feed(node, "Diffuse Opacity", LW_CONNECTION_SCALAR, {0.5});
         host.feed(node, "Specular Opacity", LW_CONNECTION_SCALAR, {0.75});
         host.feed(node, "Specular Mode", LW_CONNECTION_INTEGER, {3});
         host.feed(node, "Transparency Opacity", LW_CONNECTION_SCALAR, {1.0});
     }},
    {"SimpleColourCorrector", "Simple Colour Corrector", "Colour",
     [](BenchHost& host, host::ModuleNode& node, bool) {
         host.feed(node, "Colour", LW_CONNECTION_COLOUR, {0.2, 0.4, 0.6});
         host.feed(node, "Hue", LW_CONNECTION_SCALAR, {0.3});
         host.feed(node, "Gamma", LW_CONNECTION_SCALAR, {1.8});
     }},
    {"QuarnChannelBlender", "Channel Blender", "Vector",
     [](BenchHost& host, host::ModuleNode& node, bool) {
         host.feed(node, "Vector", LW_CONNECTION_VECTOR, {1.0, 2.0, 3.0});
         host.feed(node, "Y", LW_CONNECTION_SCALAR, {2.5});
     }},
    {"QuarnSingleLambertNode", "Single Light Lambert", "Colour",
     [](BenchHost& host, host::ModuleNode& node, bool bare) {
         // The bare node takes the scene's first light, which is row 1 of the pop-up.
         if (!bare) {
             host.setPanel(node, lambertLight, 1);
         }
     }},
    {"QuarnColourBooster", "Colour Booster", "Colour",
     [](BenchHost& host, host::ModuleNode& node, bool) {
         host.feed(node, "Colour", LW_CONNECTION_COLOUR, {0.2, 0.4, 0.6});
         feedBooster(host, node, "Colour");
     }},
    {"QuarnScalarBooster", "Scalar Booster", "Scalar",
     [](BenchHost& host, host::ModuleNode& node, bool) {
         host.feed(node, "Scalar", LW_CONNECTION_SCALAR, {0.4});
         feedBooster(host, node, "Scalar");
     }},
    {"QuarnMaterialBooster", "Material Booster", "Material",
     [](BenchHost& host, host::ModuleNode& node, bool) {
         host.feed(node, "Material", LW_CONNECTION_MATERIAL,
                   {0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9, 0.1, 0.2, 0.3, 0.4});
         feedBooster(host, node, "Diffuse");
         feedBooster(host, node, "Specular");
     }},
    {"QuarnExSpotInfo", "Extended Spot Info", "Polygon Number",
     [](BenchHost&, host::ModuleNode&, bool) {
     }},
    {"QuarnTimeInfo", "Time Info", "Time",
     [](BenchHost&, host::ModuleNode&, bool) {
     }},
    // Asked again for the spot it holds: a hit.
    {"QuarnCache", "Cache", "Colour",
     [](BenchHost& host, host::ModuleNode& node, bool) {
         host.feed(node, "Colour", LW_CONNECTION_COLOUR, {0.2, 0.4, 0.6});
     }},
};

} // namespace

std::span<const NodeSetup> nodeSetups() {
    return setups;
}

} // namespace quarn::bench
