// The reference host's scene: the default scene, scene files and their faults, renumbering,
// the render camera over frame ranges, and the directories a host run hands out.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "host/core/host.h"
#include "host/io/block_io.h"
#include "host/scene/scene_file.h"
#include "tests/support/paths.h"

namespace quarn::test {
namespace {

host::io::Bytes bytesOf(const std::string& text) {
    return host::io::Bytes(text.begin(), text.end());
}

TEST(Scene, TheDefaultSceneHasOneCameraOneLightAndOneObject) {
    host::Scene scene;
    scene.makeDefault();
    for (int type : {LWI_CAMERA, LWI_LIGHT, LWI_OBJECT}) {
        EXPECT_EQ(scene.items(type).size(), 1u) << host::itemTypeName(type);
    }
    EXPECT_TRUE(scene.items(LWI_BONE).empty());
    EXPECT_EQ(scene.renderCamera(0.0), scene.items(LWI_CAMERA).front()->id);
    EXPECT_EQ(scene.framesPerSecond(), 30.0);
}

TEST(Scene, ReadsTheExampleScene) {
    host::Scene scene;
    host::readSceneFile(dataFile("scenes/boosters.qscn"), scene);
    EXPECT_EQ(scene.name(), "Boosters");
    EXPECT_EQ(scene.framesPerSecond(), 25.0);
    EXPECT_EQ(scene.renderThreads(), 4);
    EXPECT_EQ(scene.recursionDepth(), 8);
    EXPECT_EQ(scene.sceneRecord().frameWidth, 640);
    ASSERT_EQ(scene.items(LWI_LIGHT).size(), 2u);
    const host::SceneItem& fill = *scene.items(LWI_LIGHT)[1];
    EXPECT_EQ(fill.name, "Fill");
    EXPECT_EQ(fill.lightKind, host::LightKind::Point);
    EXPECT_EQ(fill.intensity, 0.5);
    EXPECT_EQ(fill.position, (std::array<double, 3>{-3.0, 2.0, -3.0}));
    // The close-up takes over at frame 25, one second in.
    const LWItemID camera = scene.findByName(LWI_CAMERA, "Camera")->id;
    const LWItemID closeUp = scene.findByName(LWI_CAMERA, "Close-up")->id;
    EXPECT_EQ(scene.renderCamera(0.99), camera);
    EXPECT_EQ(scene.renderCamera(1.0), closeUp);
    EXPECT_EQ(scene.renderCamera(100.0), closeUp);
}

struct BadScene {
    const char* name;
    const char* text;
    const char* message;
};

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
    [](const auto& param) { return std::string(param.param.name); });

TEST(Scene, AMissingFileIsRefusedWithItsName) {
    host::Scene scene;
    EXPECT_THROW(host::readSceneFile("no/such/scene.qscn", scene), host::SceneFileError);
}

TEST(Scene, RenumberingGivesEveryItemANewIDAndListsThePairs) {
    host::Scene scene;
    scene.makeDefault();
    const LWItemID camera = scene.items(LWI_CAMERA).front()->id;
    const LWItemID light = scene.items(LWI_LIGHT).front()->id;
    const std::vector<LWItemID> pairs = scene.renumber();
    ASSERT_EQ(pairs.size(), 7u);
    EXPECT_EQ(pairs.back(), nullptr);
    EXPECT_EQ(scene.find(light), nullptr);
    for (std::size_t i = 0; i + 1 < pairs.size(); i += 2) {
        EXPECT_NE(pairs[i], pairs[i + 1]);
        EXPECT_NE(scene.find(pairs[i + 1]), nullptr);
    }
    // The render camera follows its camera.
    EXPECT_NE(scene.renderCamera(0.0), camera);
    EXPECT_EQ(scene.renderCamera(0.0), scene.items(LWI_CAMERA).front()->id);
}

TEST(Scene, ItemIDsAreWiderThan32Bits) {
    host::Scene scene;
    const LWItemID id = scene.addItem(LWI_OBJECT, "Wide").id;
    EXPECT_GT(reinterpret_cast<std::uintptr_t>(id), 0xFFFFFFFFu);
}

TEST(Scene, TimeAndFrameFollowEachOtherAtTheSceneRate) {
    host::Scene scene;
    scene.setFramesPerSecond(24.0);
    scene.setFrame(12);
    EXPECT_EQ(scene.time(), 0.5);
    scene.setTime(1.0);
    EXPECT_EQ(scene.frame(), 24);
    EXPECT_THROW(scene.setTime(std::numeric_limits<double>::quiet_NaN()), std::invalid_argument);
    EXPECT_THROW(scene.setFramesPerSecond(0.0), std::invalid_argument);
    EXPECT_EQ(scene.frameAt(1e300), std::numeric_limits<LWFrame>::max());
}

TEST(Directories, AHostRunKeepsItsOwnTemporaryFoldersAndRemovesThem) {
    std::filesystem::path settings;
    {
        host::Host host;
        const char* answer = host.directoryAnswer("Settings");
        ASSERT_NE(answer, nullptr);
        settings = answer;
        EXPECT_TRUE(std::filesystem::is_directory(settings));
        std::ofstream(settings / "left.txt") << "by a plug-in";
        EXPECT_EQ(host.directoryAnswer("Nowhere"), nullptr);
    }
    EXPECT_FALSE(std::filesystem::exists(settings));
}

} // namespace
} // namespace quarn::test
