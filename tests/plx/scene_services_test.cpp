// The scene, time, directory and item services, from the framework's side (linked in) against
// the reference host's scene.
#include <climits>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>

#include "host/io/data_file.h"
#include "host/io/io_states.h"
#include "host/io/text_form.h"
#include "host/run/host.h"
#include "plx/item_popup.h"
#include "plx/lightwave.h"
#include "plx/scene.h"
#include "plx/storage.h"
#include "tests/support/hex_fixture.h"
#include "tests/support/paths.h"

namespace quarn::test {
namespace {

class SceneServices : public testing::Test {
protected:
    void SetUp() override {
        plx::SetSuperGlobal(host::Host::globalFunction());
        host.scene().addItem(LWI_CAMERA, "Camera");
        for (const char* name : {"Key", "Fill", "Rim"}) {
            lights.push_back(host.scene().addItem(LWI_LIGHT, name).id);
        }
    }

    // The item saved in a form, then loaded into a fresh item of the same type.
    host::io::Bytes save(plx::LWItem& item, host::io::Form form) {
        auto writer = host::io::makeWriter(form);
        const LWSaveState state = host::io::saveStateFor(*writer);
        item.Save(plx::SaveState(&state));
        return writer->finish();
    }
    void load(plx::LWItem& item, const host::io::Bytes& data) {
        auto reader = host::io::openReader(data);
        const LWLoadState state = host::io::loadStateFor(*reader);
        EXPECT_EQ(item.Load(plx::LoadState(&state)), nullptr);
    }

    host::Host host;
    std::vector<LWItemID> lights;
};

TEST_F(SceneServices, ItemQueriesWalkTheHostsListOfOneType) {
    const plx::ItemInfo info;
    EXPECT_EQ(info.CountItems(LWI_LIGHT), 3);
    EXPECT_EQ(info.CountItems(LWI_BONE), 0);
    EXPECT_EQ(info.FindIndex(nullptr, LWI_LIGHT), -1);
    EXPECT_EQ(info.FindIndex(lights[0], LWI_LIGHT), 0);
    EXPECT_EQ(info.FindIndex(lights[2], LWI_LIGHT), 2);
    EXPECT_EQ(info.FindIndex(lights[0], LWI_CAMERA), -1);
    EXPECT_EQ(info.FindItemID("Fill", LWI_LIGHT), lights[1]);
    EXPECT_EQ(info.FindItemID("Fill", LWI_CAMERA), nullptr);
    EXPECT_EQ(info.FindItemID("", LWI_LIGHT), nullptr);
    EXPECT_EQ(info.GetItemN(LWI_LIGHT, 2)->id(), lights[2]);
    EXPECT_EQ(info.GetItemN(LWI_LIGHT, 3)->id(), nullptr);
    EXPECT_EQ(info.GetItemN(LWI_LIGHT, -1)->id(), nullptr);
}

TEST_F(SceneServices, APopUpWithNoneListsNoneAndTheLightsInHostOrder) {
    plx::LWItemCallback chooser(LWI_LIGHT, true);
    void* data = static_cast<plx::PopUpCallback*>(&chooser);
    ASSERT_EQ(plx::PopUpCallback::PopCount(data), 4);
    const char* expected[] = {"(none)", "Key", "Fill", "Rim", "(none)"};
    for (int row = 0; row < 5; ++row) {
        EXPECT_STREQ(plx::PopUpCallback::PopName(data, row), expected[row]) << row;
    }
    EXPECT_EQ(plx::PopUpCallback::PopCount(nullptr), 0);
    EXPECT_EQ(plx::PopUpCallback::PopName(nullptr, 0), nullptr);

    chooser.chooseRow(3);
    EXPECT_EQ(chooser.id(), lights[2]);
    EXPECT_EQ(chooser.rowOfItem(), 3);
    chooser.chooseRow(0);
    EXPECT_EQ(chooser.id(), nullptr);
    EXPECT_EQ(chooser.rowOfItem(), 0);

    plx::LWItemCallback without(LWI_LIGHT, false);
    EXPECT_EQ(without.popCount(), 3);
    EXPECT_STREQ(without.popName(0), "Key");
    without.chooseRow(0);
    EXPECT_EQ(without.id(), lights[0]);

    // Rows out of range, as a panel may hand them, choose nothing.
    for (const int row : {-1, INT_MIN, 4, INT_MAX}) {
        chooser.chooseRow(3);
        chooser.chooseRow(row);
        EXPECT_EQ(chooser.id(), nullptr) << row;
    }
}

TEST_F(SceneServices, TheModellerShowsNoneOnEveryRow) {
    host.setProgram(host::Program::Modeller);
    plx::SetSuperGlobal(host::Host::globalFunction());
    plx::LWItemCallback chooser(LWI_LIGHT, true);
    EXPECT_STREQ(chooser.popName(1), "(none)");
}

// A saved item is found again by its name when the scene comes back with other IDs, whatever
// its saved ID stands for now.
TEST_F(SceneServices, AnItemIsFoundAgainByNameAfterTheSceneRenumbered) {
    for (host::io::Form form : {host::io::Form::Object, host::io::Form::Scene}) {
        SCOPED_TRACE(host::io::formName(form));
        plx::LWItem saved(LWI_LIGHT);
        saved.setID(host.scene().findByName(LWI_LIGHT, "Rim")->id);
        const host::io::Bytes data = save(saved, form);
        EXPECT_EQ(saved.GetName(), "Rim");

        host.renumberItems();
        host.scene().addItem(LWI_LIGHT, "Extra");
        plx::LWItem loaded(LWI_LIGHT);
        load(loaded, data);
        EXPECT_EQ(loaded.id(), host.scene().findByName(LWI_LIGHT, "Rim")->id);
        EXPECT_EQ(loaded.GetName(), "Rim");
        EXPECT_EQ(loaded.type(), LWI_LIGHT);
    }
}

TEST_F(SceneServices, ANullItemSavesNoneAndLoadsBackNull) {
    plx::LWItem none(LWI_LIGHT);
    const host::io::Bytes data = save(none, host::io::Form::Scene);
    const std::string text(data.begin(), data.end());
    EXPECT_NE(text.find("Item \"(none)\""), std::string::npos) << text;
    EXPECT_NE(text.find("ItemID 0"), std::string::npos) << text;
    EXPECT_NE(text.find("ItemType 1"), std::string::npos) << text;
    plx::LWItem loaded(LWI_OBJECT);
    load(loaded, data);
    EXPECT_EQ(loaded.id(), nullptr);
    EXPECT_EQ(loaded.type(), LWI_LIGHT);
}

TEST_F(SceneServices, AnItemWhoseNameIsGoneKeepsTheLow32BitsOfItsSavedID) {
    const LWItemID id = host.scene().findByName(LWI_LIGHT, "Key")->id;
    plx::LWItem saved(LWI_LIGHT);
    saved.setID(id);
    const host::io::Bytes data = save(saved, host::io::Form::Object);
    host.scene().removeItem(id);
    plx::LWItem loaded(LWI_LIGHT);
    load(loaded, data);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(loaded.id()),
              reinterpret_cast<std::uintptr_t>(id) & 0xFFFFFFFFu);
}

// The fixtures of both forms, the same for every build: an ID with bit 31 set arrives whole
// and unsigned whatever the width of a handle, and is written back byte for byte.
TEST_F(SceneServices, ASavedItemIDReadsAndWritesTheSameInEveryBuild) {
    const host::io::Bytes object = readHexFixture(dataFile("storage/item.qobj.hex"));
    const host::io::Bytes scene = host::io::readFile(dataFile("storage/item.qscn"));
    for (const auto& [form, data] :
         {std::pair{host::io::Form::Object, object}, std::pair{host::io::Form::Scene, scene}}) {
        SCOPED_TRACE(host::io::formName(form));
        plx::LWItem loaded(LWI_OBJECT);
        load(loaded, data);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(loaded.id()), std::uintptr_t{0xC0000010u});
        EXPECT_EQ(loaded.type(), LWI_LIGHT);
        EXPECT_EQ(save(loaded, form), data);
    }
}

TEST_F(SceneServices, DirectoriesEndInTheSeparatorOfThePlatform) {
    const std::string separator(1, plx::DirInfo::separator);
    host::Directories directories;
    directories.set("Content", "content");
    directories.set("Settings", "settings" + separator);
    directories.set("Empty", "");
    host.setDirectories(std::move(directories));

    plx::DirInfo dirs("Settings");
    EXPECT_EQ(std::string(dirs.GetDirectory(nullptr)), "settings" + separator);
    EXPECT_EQ(std::string(dirs.GetDirectory("Content")), "content" + separator);
    EXPECT_EQ(std::string(dirs.GetDirectory("Empty")), "");
    EXPECT_EQ(std::string(dirs.GetDirectory("Nowhere")), "");
    EXPECT_EQ(std::string(plx::DirInfo("").GetDirectory(nullptr)), "content" + separator);
    EXPECT_EQ(std::string(plx::DirInfo(nullptr).GetDirectory("")), "content" + separator);
}

TEST_F(SceneServices, MissingGlobalsAnswerNothingAndAreNeverRead) {
    for (const char* name :
         {LWITEMINFO_GLOBAL, LWDIRINFO_GLOBAL, LWSCENEINFO_GLOBAL, LWTIMEINFO_GLOBAL}) {
        host.globals().switchOff(name);
    }
    const plx::ItemInfo info;
    EXPECT_FALSE(info.available());
    EXPECT_EQ(info.CountItems(LWI_LIGHT), 0);
    EXPECT_EQ(info.FindItemID("Key", LWI_LIGHT), nullptr);
    EXPECT_EQ(info.ItemName(lights[0]), nullptr);
    plx::LWItemCallback chooser(LWI_LIGHT, true);
    EXPECT_EQ(chooser.popCount(), 1);
    EXPECT_STREQ(chooser.popName(1), "(none)");
    plx::DirInfo dirs("Settings");
    EXPECT_STREQ(dirs.GetDirectory(nullptr), "");
    EXPECT_FALSE(plx::SceneInfo().available());
    EXPECT_FALSE(plx::TimeInfo().available());

    // Saving without the item service keeps the name the item had.
    plx::LWItem item(LWI_LIGHT);
    item.SetName("Kept");
    const host::io::Bytes data = save(item, host::io::Form::Scene);
    EXPECT_NE(std::string(data.begin(), data.end()).find("Item \"Kept\""), std::string::npos);
}

TEST_F(SceneServices, SceneAndTimeRecordsFollowTheScene) {
    host::Scene& scene = host.scene();
    scene.setName("Shot 12");
    scene.setFramesPerSecond(25.0);
    scene.setRenderThreads(4);
    scene.setRecursionDepth(3);
    const LWItemID closeUp = scene.addItem(LWI_CAMERA, "Close-up").id;
    scene.setRenderCamera(closeUp, 10);
    scene.setFrame(12);

    const plx::SceneInfo sceneInfo;
    const plx::TimeInfo timeInfo;
    ASSERT_TRUE(sceneInfo.available() && timeInfo.available());
    const LWSceneInfo& record = *sceneInfo.getGlobal();
    EXPECT_STREQ(record.name, "Shot 12");
    EXPECT_EQ(record.framesPerSecond, 25.0);
    EXPECT_EQ(record.numThreads, 4);
    EXPECT_EQ(record.recursionDepth, 3);
    EXPECT_EQ(record.renderCamera(0.0), scene.findByName(LWI_CAMERA, "Camera")->id);
    EXPECT_EQ(record.renderCamera(0.4), closeUp);
    EXPECT_EQ(timeInfo.getGlobal()->frame, 12);
    EXPECT_DOUBLE_EQ(timeInfo.getGlobal()->time, 0.48);
}

} // namespace
} // namespace quarn::test
