// The reference host's scene: the default scene, the example scene file, renumbering,
// the render camera over frame ranges, and the directories a host run hands out.
#include <gtest/gtest.h>

#if !defined(_WIN32)
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "host/run/host.h"
#include "host/scene/scene_file.h"
#include "tests/support/paths.h"

namespace quarn::test {
namespace {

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
    host::readSceneFile(dataFile("examples/boosters.qscn"), scene);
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

// A missing file, a folder, and (natively) a pipe, which would wait for a writer: each is
// refused at once with the file's name and why.
TEST(Scene, AFileThatCannotBeReadIsRefusedWithItsNameAndWhy) {
    std::vector<std::pair<std::string, std::string>> cases{
        {"no/such/scene.qscn", "'no/such/scene.qscn': "},
        {dataFile("scenes"), "': it is a folder"},
    };
#if !defined(_WIN32)
    const std::filesystem::path pipe =
        std::filesystem::temp_directory_path() / ("quarn-scene-pipe-" + std::to_string(::getpid()));
    std::filesystem::remove(pipe);
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    cases.emplace_back(pipe.string(), "': it is not a regular file");
#endif
    for (const auto& [path, fault] : cases) {
        host::Scene scene;
        try {
            host::readSceneFile(path, scene);
            ADD_FAILURE() << path << " was read";
        } catch (const host::SceneFileError& error) {
            const std::string message = error.what();
            EXPECT_EQ(message.find("cannot read"), std::string::npos) << message;
            EXPECT_NE(message.find(fault), std::string::npos) << message;
        }
    }
#if !defined(_WIN32)
    std::filesystem::remove(pipe);
#endif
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

TEST(Scene, ItemIDsAreWiderThan32BitsWhereAPointerIs) {
    host::Scene scene;
    const auto id = reinterpret_cast<std::uintptr_t>(scene.addItem(LWI_OBJECT, "Wide").id);
    if constexpr (sizeof id > 4) {
        EXPECT_GT(id, 0xFFFFFFFFu);
    } else {
        EXPECT_EQ(id >> 24, 0x51u);
    }
    EXPECT_EQ(id & 0xFu, 0u);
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
