// What the studio shows of its scene, as plain values: copies a caller on any thread may keep
// while the studio's own thread goes on changing the scene.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

#include "host/render/renderer.h"

namespace quarn::host {

// A refusal that names something the studio does not have (a surface, a node): answered as
// "not found" rather than as a bad request.
class StudioNotFound : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

struct PortView {
    std::string name;
    std::string type; // connectionTypeName
    bool connected = false;
};

struct NodeView {
    std::string name;
    std::string server;   // empty for a host node
    std::string hostKind; // empty for a module node
    std::string label;
    std::vector<PortView> inputs;
    std::vector<PortView> outputs;
};

struct ConnectionView {
    std::string from;
    std::string output;
    std::string to;
    std::string input;
};

struct NetworkView {
    std::string name;
    std::vector<NodeView> nodes;
    std::vector<ConnectionView> connections;
    std::vector<PortView> destination; // the inputs of "Surface"
};

// What can be added to a network.
struct ServerView {
    std::string name; // the server's name, or the host node's kind
    bool host = false;
    std::string label;
    std::string group;
    std::vector<PortView> inputs;
    std::vector<PortView> outputs;
};

// A control's value as the panel shows it: none, on/off, a number in the shown unit, three of
// them, or text (a choice by its name).
using PanelValue = std::variant<std::monostate, bool, double, std::vector<double>, std::string>;

struct ControlView {
    std::string label;
    std::string kind; // percent, angle, float, integer, toggle, choice, colour, vector, text, ...
    PanelValue value;
    std::optional<double> minimum;
    std::optional<double> maximum;
    std::vector<std::string> choices;
    std::string unit; // "%", "°" or ""
    bool enabled = true;
};

struct PanelView {
    std::string node;
    std::string server;
    bool panel = false;
    std::vector<ControlView> controls;
};

// What one node did in a preview pass.
struct NodeCountsView {
    std::string surface;
    std::string name;
    std::string server;
    std::uint64_t evaluations = 0;
    // Evaluations of a node with connected inputs that asked none of them (a cache answering).
    std::uint64_t cacheHits = 0;
    double secondsPerEvaluation = 0.0;
};

enum class PassLevel { Coarse, Refined };

struct PreviewView {
    std::uint64_t pass = 0; // passes started since the start; 0: none yet
    PassLevel level = PassLevel::Coarse;
    bool done = false;
    double fraction = 0.0;
    int frame = 0;
    int width = 0;
    int height = 0;
    std::optional<PixelRegion> region;
    std::uint64_t revision = 0; // the revision the pass shows
    double seconds = 0.0;
    std::vector<NodeCountsView> nodes;
    std::vector<std::string> failures;
};

struct TraceStep {
    int depth = 0;
    std::string surface; // of the node that answered; empty for an input not connected
    std::string node;
    std::string server;
    std::string input;  // "surface: node.connector"
    std::string output; // the same, empty when not connected
    std::optional<std::vector<double>> value;
};

struct PixelView {
    int frame = 0;
    int x = 0;
    int y = 0;
    int sample = 0;
    bool failed = false;
    std::array<double, 3> colour{};
    std::vector<TraceStep> evaluations;
    std::vector<std::string> failures;
};

struct MessageView {
    std::string kind; // info, warning, error
    std::string text;
};

struct SceneView {
    std::string name;
    std::string file;
    int frameStart = 0;
    int frameEnd = 0;
    int frameStep = 1;
    int frame = 0;
    int width = 0;
    int height = 0;
    int samples = 1;
    int threads = 1;
    std::vector<std::string> surfaces;
    std::uint64_t revision = 0;
    std::string autosave; // empty when autosave is off
    bool autosaveNewer = false;
};

} // namespace quarn::host
