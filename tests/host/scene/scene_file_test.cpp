// Scene files: the entries a render reads (cameras' field of view, lights' shadows, shapes,
// surfaces as node networks with module nodes' saved settings, masters), and the faults of
// every entry, each refused with its line.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "host/io/data_file.h"
#include "host/io/text_form.h"
#include "host/io/value_text.h"
#include "host/scene/scene.h"
#include "host/scene/scene_file.h"
#include "tests/support/paths.h"

namespace quarn::test {
namespace {

using host::io::Bytes;

Bytes bytesOf(const std::string& text) {
    return Bytes(text.begin(), text.end());
}
std::string textOf(const Bytes& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

// A scene file around entries of the "Scene" block; they begin on line 3.
std::string sceneWith(const std::string& entries) {
    return "QSCN 1\n{ Scene\n" + entries + "}\n";
}

const host::SceneItem& item(const host::Scene& scene, int type, const std::string& name) {
    const host::SceneItem* found = scene.findByName(type, name);
    if (found == nullptr) {
        throw std::runtime_error("no item " + name);
    }
    return *found;
}

TEST(SceneFile, ReadsShapesSurfacesAndMastersIntoTheScene) {
    host::Scene scene;
    const std::string path = dataFile("scenes/render.qscn");
    host::readSceneFile(path, scene);

    EXPECT_EQ(item(scene, LWI_CAMERA, "Camera").fieldOfView, 45.0);
    EXPECT_FALSE(item(scene, LWI_LIGHT, "Key").shadows);
    EXPECT_TRUE(item(scene, LWI_LIGHT, "Fill").shadows);

    const host::SceneItem& ball = item(scene, LWI_OBJECT, "Ball");
    EXPECT_EQ(ball.shape.kind, host::ShapeKind::Sphere);
    EXPECT_EQ(ball.shape.radius, 0.75);
    EXPECT_EQ(ball.surface, "Boosted");
    const host::SceneItem& floor = item(scene, LWI_OBJECT, "Floor");
    EXPECT_EQ(floor.shape.kind, host::ShapeKind::Plane);
    EXPECT_EQ(floor.shape.size, (std::array<double, 3>{10.0, 1.0, 8.0}));
    EXPECT_EQ(item(scene, LWI_OBJECT, "Crate").shape.kind, host::ShapeKind::Box);
    EXPECT_EQ(item(scene, LWI_OBJECT, "Crate").surface, "");
    const host::SceneItem& bunny = item(scene, LWI_OBJECT, "Bunny");
    EXPECT_EQ(bunny.shape.kind, host::ShapeKind::Mesh);
    EXPECT_EQ(bunny.shape.mesh, "meshes/bunny.obj");
    EXPECT_EQ(std::filesystem::path(bunny.shape.meshPath),
              std::filesystem::path(path).parent_path() / "meshes/bunny.obj");
    EXPECT_EQ(bunny.shape.scale, 2.5);

    ASSERT_EQ(scene.surfaces().size(), 2u);
    const host::SurfaceDescription* red = scene.findSurface("Red");
    ASSERT_NE(red, nullptr);
    ASSERT_EQ(red->nodes.size(), 1u);
    const host::NodeDescription& paint = red->nodes[0];
    EXPECT_EQ(paint.name, "Paint");
    EXPECT_EQ(paint.hostKind, "Constant");
    EXPECT_EQ(paint.server, "");
    using Words = std::vector<std::pair<std::string, std::string>>;
    using Values = std::vector<std::pair<std::string, std::vector<double>>>;
    EXPECT_EQ(paint.words, (Words{{"Type", "colour"}}));
    EXPECT_EQ(paint.values, (Values{{"Value", {1.0, 0.0, 0.0}}}));
    ASSERT_EQ(red->connections.size(), 1u);
    const host::ConnectionDescription& intoSurface = red->connections[0];
    EXPECT_EQ(intoSurface.fromNode, "Paint");
    EXPECT_EQ(intoSurface.output, "Value");
    EXPECT_EQ(intoSurface.toNode, "Surface");
    EXPECT_EQ(intoSurface.input, "Colour");
    EXPECT_EQ(intoSurface.line, 51);

    const host::SurfaceDescription* boosted = scene.findSurface("Boosted");
    ASSERT_NE(boosted, nullptr);
    ASSERT_EQ(boosted->nodes.size(), 2u);
    const host::NodeDescription& booster = boosted->nodes[1];
    EXPECT_EQ(booster.server, "QuarnMaterialBooster");
    EXPECT_TRUE(booster.hostKind.empty());
    EXPECT_TRUE(booster.values.empty() && booster.words.empty());
    // The settings are a file of their own, as the node would have saved them.
    EXPECT_EQ(textOf(booster.settings), "QSCN 1\n"
                                        "{ Diffuse\n"
                                        "  { Base\n"
                                        "    ParamType 32\n"
                                        "    Value 0.5\n"
                                        "    { Envelope\n"
                                        "      Component 0\n"
                                        "      Key 0 0.5\n"
                                        "      Key 1 1\n"
                                        "    }\n"
                                        "  }\n"
                                        "}\n"
                                        "CameraOnly 0\n");
    EXPECT_TRUE(boosted->nodes[0].settings.empty());
    ASSERT_EQ(boosted->connections.size(), 2u);
    EXPECT_EQ(boosted->connections[1].toNode, "Surface");
    EXPECT_EQ(boosted->connections[1].input, "Material");

    ASSERT_EQ(scene.masters().size(), 2u);
    EXPECT_EQ(scene.masters()[0].server, "CommandStatistics");
    EXPECT_EQ(scene.masters()[1].server, "PlaySound");
    EXPECT_EQ(scene.masters()[1].line, 81);
}

TEST(SceneFile, MeshFilesAreFoundBesideTheSceneTheyAreNamedIn) {
    struct Case {
        std::string source;
        std::string mesh;
        std::filesystem::path expected;
    };
    const std::filesystem::path absolute = std::filesystem::temp_directory_path() / "m.obj";
    for (const Case& c : {Case{"shots/a/scene.qscn", "m.obj", "shots/a/m.obj"},
                          Case{"shots/a/scene.qscn", "../parts/m.obj", "shots/a/../parts/m.obj"},
                          Case{"scene.qscn", "m.obj", "m.obj"},
                          Case{"shots/scene.qscn", absolute.string(), absolute}}) {
        host::Scene scene;
        // Quoted as the form quotes text, so a Windows path keeps its backslashes.
        host::readScene(bytesOf(sceneWith("{ Object\nName \"M\"\nShape \"mesh\"\nMesh " +
                                          host::io::quote(c.mesh) + "\n}\n")),
                        c.source, scene);
        const host::Shape& shape = item(scene, LWI_OBJECT, "M").shape;
        EXPECT_EQ(shape.mesh, c.mesh);
        EXPECT_EQ(std::filesystem::path(shape.meshPath), c.expected) << c.source << " " << c.mesh;
    }
}

struct BadScene {
    std::string name;
    std::string text;
    std::string message;
};

// A bad file whose faulty entries stand in the "Scene" block.
BadScene badEntries(const char* name, const std::string& entries, const char* message) {
    return BadScene{name, sceneWith(entries), message};
}

class SceneFileRefused : public testing::TestWithParam<BadScene> {};

TEST_P(SceneFileRefused, WithTheLineAndWhatIsWrongAndTheSceneUnchanged) {
    host::Scene scene;
    scene.makeDefault();
    try {
        host::readScene(bytesOf(GetParam().text), "shot.qscn", scene);
        FAIL() << "read";
    } catch (const host::SceneFileError& error) {
        EXPECT_EQ(std::string(error.what()), GetParam().message);
    }
    EXPECT_EQ(scene.name(), "Default");
    EXPECT_EQ(scene.items(LWI_OBJECT).size(), 1u);
    EXPECT_TRUE(scene.surfaces().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Faults, SceneFileRefused,
    testing::Values(
        BadScene{"NotText", "PK\x03\x04",
                 "shot.qscn: not the scene form: its first line is not \"QSCN 1\""},
        BadScene{"NoScene", "QSCN 1\n# nothing\n", "shot.qscn: no \"{ Scene\" block"},
        BadScene{"OtherTop", "QSCN 1\nName \"x\"\n",
                 "shot.qscn:2: expected the block \"{ Scene\", found \"Name\""},
        BadScene{"TwoScenes", "QSCN 1\n{ Scene\n}\n{ Scene\n}\n",
                 "shot.qscn:4: a file describes one scene; this is a second \"Scene\" block"},
        BadScene{"UnknownEntry", "QSCN 1\n{ Scene\n  Colour 1 2 3\n}\n",
                 "shot.qscn:3: \"Colour\" is not part of a scene"},
        BadScene{"ZeroFps", "QSCN 1\n{ Scene\n  FramesPerSecond 0\n}\n",
                 "shot.qscn:3: \"FramesPerSecond\" must be above 0"},
        BadScene{"NotANumber", "QSCN 1\n{ Scene\n  FramesPerSecond fast\n}\n",
                 "shot.qscn:3: \"FramesPerSecond\" takes finite numbers"},
        BadScene{"WrongCount", "QSCN 1\n{ Scene\n  FrameSize 640\n}\n",
                 "shot.qscn:3: \"FrameSize\" takes 2 values, found 1"},
        BadScene{"BackwardFrames", "QSCN 1\n{ Scene\n  Frames 10 1 1\n}\n",
                 "shot.qscn:3: \"Frames\" is first, last and step, with last not before first "
                 "and a step of at least 1"},
        BadScene{"NoThreads", "QSCN 1\n{ Scene\n  RenderThreads 0\n}\n",
                 "shot.qscn:3: \"RenderThreads\" must be at least 1"},
        BadScene{"Unnamed", "QSCN 1\n{ Scene\n  { Object\n    Position 0 0 0\n  }\n}\n",
                 "shot.qscn:3: an object needs a \"Name\""},
        BadScene{"LightKind",
                 "QSCN 1\n{ Scene\n  { Light\n    Name \"L\"\n    Kind \"area\"\n  }\n}\n",
                 "shot.qscn:5: a light's \"Kind\" is \"distant\", \"point\" or \"spot\""},
        BadScene{"CameraColour",
                 "QSCN 1\n{ Scene\n  { Camera\n    Name \"C\"\n    Colour 1 1 1\n  }\n}\n",
                 "shot.qscn:5: \"Colour\" is not part of a camera"},
        BadScene{"NoSuchCamera", "QSCN 1\n{ Scene\n  RenderCamera 0 \"Nobody\"\n}\n",
                 "shot.qscn:3: no camera named \"Nobody\""},
        BadScene{"InfiniteValue",
                 "QSCN 1\n{ Scene\n  { Object\n    Name \"O\"\n    Position inf 0 0\n  }\n}\n",
                 "shot.qscn:5: \"Position\" takes finite numbers"}),
    [](const auto& param) { return param.param.name; });

// A surface "S" with a host node "A" (lines 3 to 8), still open: entries follow on line 9.
#define SURFACE_S "{ Surface\nName \"S\"\n{ Node\nName \"A\"\nHost \"Constant\"\n}\n"

INSTANTIATE_TEST_SUITE_P(
    RenderEntries, SceneFileRefused,
    testing::Values(
        badEntries("UnknownShape", "{ Object\nName \"O\"\nShape \"cone\"\n}\n",
                   "shot.qscn:5: an object's \"Shape\" is \"sphere\", \"plane\", \"box\", \"mesh\" "
                   "or \"none\""),
        badEntries("ZeroRadius", "{ Object\nName \"O\"\nRadius 0\n}\n",
                   "shot.qscn:5: \"Radius\" must be above 0"),
        badEntries("InfiniteRadius", "{ Object\nName \"O\"\nRadius inf\n}\n",
                   "shot.qscn:5: \"Radius\" takes finite numbers"),
        badEntries("FlatBox", "{ Object\nName \"O\"\nSize 1 0 1\n}\n",
                   "shot.qscn:5: \"Size\" is three sizes (X, Y, Z), each above 0"),
        badEntries("NaNSize", "{ Object\nName \"O\"\nSize 1 nan 1\n}\n",
                   "shot.qscn:5: \"Size\" takes finite numbers"),
        badEntries("NegativeScale", "{ Object\nName \"O\"\nScale -2\n}\n",
                   "shot.qscn:5: \"Scale\" must be above 0"),
        badEntries("MeshWithoutFile", "{ Object\nName \"O\"\nShape \"mesh\"\n}\n",
                   "shot.qscn:3: object \"O\" has the shape \"mesh\" but no \"Mesh\" file"),
        badEntries("FieldOfView180", "{ Camera\nName \"C\"\nFieldOfView 180\n}\n",
                   "shot.qscn:5: \"FieldOfView\" must be above 0 and below 180"),
        badEntries("FieldOfViewNaN", "{ Camera\nName \"C\"\nFieldOfView nan\n}\n",
                   "shot.qscn:5: \"FieldOfView\" takes finite numbers"),
        badEntries("FieldOfViewOnALight", "{ Light\nName \"L\"\nFieldOfView 40\n}\n",
                   "shot.qscn:5: \"FieldOfView\" is not part of a light"),
        badEntries("Shadows2", "{ Light\nName \"L\"\nShadows 2\n}\n",
                   "shot.qscn:5: \"Shadows\" is 0 (off) or 1 (on)"),
        badEntries("ShadowsHalf", "{ Light\nName \"L\"\nShadows 0.5\n}\n",
                   "shot.qscn:5: \"Shadows\" takes whole numbers"),
        badEntries("NoSuchSurface", "{ Object\nName \"O\"\nSurface \"Gold\"\n}\n" SURFACE_S "}\n",
                   "shot.qscn:5: no surface named \"Gold\" in the scene"),
        badEntries("SurfaceTwice", SURFACE_S "}\n" SURFACE_S "}\n",
                   "shot.qscn:10: a second surface named \"S\" (the first is on line 3)"),
        badEntries("UnnamedSurface", "{ Surface\n}\n", "shot.qscn:3: a surface needs a \"Name\""),
        badEntries("NodeTwice", SURFACE_S "{ Node\nName \"A\"\nHost \"Noise\"\n}\n}\n",
                   "shot.qscn:9: a second node named \"A\" (the first is on line 5)"),
        badEntries("NodeNamedSurface", SURFACE_S "{ Node\nName \"Surface\"\nHost \"Noise\"\n}\n}\n",
                   "shot.qscn:9: \"Surface\" names the surface's destination; a node needs "
                   "another name"),
        badEntries("ServerAndHost",
                   SURFACE_S "{ Node\nName \"B\"\nHost \"Noise\"\nServer \"QuarnCache\"\n}\n}\n",
                   "shot.qscn:9: node \"B\" needs either a \"Server\" (a module node) or a "
                   "\"Host\" kind, not both"),
        badEntries("NeitherServerNorHost", SURFACE_S "{ Node\nName \"B\"\n}\n}\n",
                   "shot.qscn:9: node \"B\" needs either a \"Server\" (a module node) or a "
                   "\"Host\" kind, not neither"),
        badEntries("UnknownHostKind", SURFACE_S "{ Node\nName \"B\"\nHost \"Marble\"\n}\n}\n",
                   "shot.qscn:11: \"Host\" is \"Constant\", \"SpotInfo\", \"Gradient\" or "
                   "\"Noise\""),
        badEntries("HostValueNaN",
                   SURFACE_S "{ Node\nName \"B\"\nHost \"Constant\"\nValue nan\n}\n}\n",
                   "shot.qscn:12: \"Value\" takes finite numbers"),
        badEntries("HostValueMixed",
                   SURFACE_S "{ Node\nName \"B\"\nHost \"Constant\"\nValue 1 red\n}\n}\n",
                   "shot.qscn:12: \"Value\" takes finite numbers"),
        badEntries("HostEntryTwice",
                   SURFACE_S "{ Node\nName \"B\"\nHost \"Noise\"\nScale 1\nScale 2\n}\n}\n",
                   "shot.qscn:13: \"Scale\" is given twice"),
        badEntries("ModuleNodeWithHostEntry",
                   SURFACE_S "{ Node\nName \"B\"\nServer \"QuarnCache\"\nValue 1\n}\n}\n",
                   "shot.qscn:12: a module node's settings go in \"{ Settings\", as the node "
                   "saves them"),
        badEntries("HostNodeWithSettings",
                   SURFACE_S "{ Node\nName \"B\"\nHost \"Noise\"\n{ Settings\n}\n}\n}\n",
                   "shot.qscn:9: host node \"B\" takes its settings as entries, not "
                   "\"{ Settings\""),
        badEntries("SettingsAsALeaf",
                   SURFACE_S "{ Node\nName \"B\"\nServer \"QuarnCache\"\nSettings 1\n}\n}\n",
                   "shot.qscn:12: \"Settings\" holds blocks: write it \"{ Settings\""),
        badEntries("ConnectFromNobody",
                   SURFACE_S "Connect \"Z\" \"Value\" \"Surface\" \"Colour\"\n}\n",
                   "shot.qscn:9: \"Connect\" from \"Z\": surface \"S\" has no such node"),
        badEntries("ConnectToNobody", SURFACE_S "Connect \"A\" \"Value\" \"Z\" \"Colour\"\n}\n",
                   "shot.qscn:9: \"Connect\" to \"Z\": surface \"S\" has no such node (nor is it "
                   "\"Surface\")"),
        badEntries("InputTwice",
                   SURFACE_S "Connect \"A\" \"Value\" \"Surface\" \"Colour\"\n"
                             "Connect \"A\" \"Value\" \"Surface\" \"Colour\"\n}\n",
                   "shot.qscn:10: input \"Colour\" of \"Surface\" is already connected on line 9"),
        badEntries("ConnectShort", SURFACE_S "Connect \"A\" \"Value\" \"Surface\"\n}\n",
                   "shot.qscn:9: \"Connect\" takes 4 values, found 3"),
        badEntries("EmptyMaster", "Master \"\"\n", "shot.qscn:3: \"Master\" must not be empty")),
    [](const auto& param) { return param.param.name; });

#undef SURFACE_S

// A block of every kind of value, named by tokens and by hex identifiers, as a node saves it.
Bytes savedBlocks() {
    host::io::TextWriter out;
    constexpr LWBlockIdent top{LW_BLOCK_ID('T', 'O', 'P', ' '), "Top"};
    constexpr LWBlockIdent hexNamed{LW_BLOCK_ID('K', 'E', 'Y', ' '), "two words"};
    constexpr LWBlockIdent leaf{LW_BLOCK_ID('L', 'E', 'A', 'F'), "Leaf"};
    const std::int32_t integers[] = {-2147483647 - 1, 0, 2147483647};
    const double numbers[] = {0.1, -1e-300, 1.7976931348623157e308, -0.0};
    const std::uint32_t unsignedValue = 4294967295u;
    out.writeI4(integers, 1); // a value at the top, before any block
    out.beginBlock(top, false);
    out.writeStr("values first");
    out.beginBlock(leaf, true);
    out.writeI4(integers, 3);
    out.writeF8(numbers, 4);
    out.writeU4(&unsignedValue, 1);
    out.endBlock();
    out.beginBlock(hexNamed, true);
    out.writeStr("quote \" backslash \\ line\nend \x01\xff # { } =");
    out.writeStr("");
    out.endBlock();
    out.beginBlock(leaf, true); // a leaf with no values
    out.endBlock();
    out.endBlock();
    return out.finish();
}

// The lines of a file after its first, each indented by two more levels.
std::string indented(const Bytes& file, const std::string& by) {
    const std::string text = textOf(file);
    std::string result;
    std::size_t begin = text.find('\n') + 1;
    while (begin < text.size()) {
        const std::size_t end = text.find('\n', begin);
        result += by + text.substr(begin, end - begin) + "\n";
        begin = end + 1;
    }
    return result;
}

TEST(SceneFile, SettingsReadBackExactlyAsTheNodeSavedThem) {
    const Bytes saved = savedBlocks();
    host::Scene scene;
    host::readScene(bytesOf(sceneWith("{ Surface\nName \"S\"\n{ Node\nName \"N\"\n"
                                      "Server \"QuarnCache\"\n{ Settings\n" +
                                      indented(saved, "    ") + "}\n}\n}\n")),
                    "x.qscn", scene);
    const Bytes extracted = scene.surfaces().at(0).nodes.at(0).settings;
    // Written as the writer writes: the very same text.
    EXPECT_EQ(textOf(extracted), textOf(saved));

    // And every value reads back as it was written.
    host::io::TextReader in(extracted);
    std::int32_t integers[3] = {};
    ASSERT_EQ(in.readI4(integers, 1), 1);
    EXPECT_EQ(integers[0], -2147483647 - 1);
    const LWBlockIdent top[] = {{LW_BLOCK_ID('T', 'O', 'P', ' '), "Top"}, {0, nullptr}};
    ASSERT_NE(in.findBlock(top), 0u);
    char text[64] = {};
    in.readStr(text, sizeof text);
    EXPECT_STREQ(text, "values first");
    const LWBlockIdent leaf[] = {{LW_BLOCK_ID('L', 'E', 'A', 'F'), "Leaf"}, {0, nullptr}};
    ASSERT_NE(in.findBlock(leaf), 0u);
    ASSERT_EQ(in.readI4(integers, 3), 3);
    EXPECT_EQ(integers[2], 2147483647);
    double numbers[4] = {};
    ASSERT_EQ(in.readF8(numbers, 4), 4);
    EXPECT_EQ(numbers[0], 0.1);
    EXPECT_EQ(numbers[1], -1e-300);
    EXPECT_EQ(numbers[2], 1.7976931348623157e308);
    EXPECT_TRUE(std::signbit(numbers[3]));
    std::uint32_t unsignedValue = 0;
    ASSERT_EQ(in.readU4(&unsignedValue, 1), 1);
    EXPECT_EQ(unsignedValue, 4294967295u);
    in.endBlock();
    // Found by its identifier alone: its token is no word, so the name is written in hex.
    const LWBlockIdent byIdentifier[] = {{LW_BLOCK_ID('K', 'E', 'Y', ' '), "other token"},
                                         {0, nullptr}};
    ASSERT_NE(in.findBlock(byIdentifier), 0u);
    in.readStr(text, sizeof text);
    EXPECT_EQ(std::string(text), "quote \" backslash \\ line\nend \x01\xff # { } =");
    EXPECT_EQ(in.readStr(text, sizeof text), 1);
    EXPECT_STREQ(text, "");
}

TEST(SceneFile, ABlockAsAFileGrowsWithTheBlocksHoweverDeepTheyNest) {
    constexpr int depth = 20000;
    std::string file = "QSCN 1\n{ Settings\n";
    for (int level = 0; level < depth; ++level) {
        file += "{ A\n";
    }
    host::io::TextReader whole(bytesOf(file));
    ASSERT_TRUE(whole.nextBlock());
    const Bytes extracted = whole.currentBlockAsFile();
    EXPECT_LT(extracted.size(), 200u * depth);
    // Read back, the blocks nest as deep as before.
    host::io::TextReader in(extracted);
    int levels = 0;
    while (in.nextBlock()) {
        ++levels;
    }
    EXPECT_EQ(levels, depth);
}

} // namespace
} // namespace quarn::test
