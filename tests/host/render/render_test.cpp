// Renders driven as the host drives them: small scenes whose pixels follow from arithmetic,
// the access records of camera and mirror rays, the render's events as masters hear them,
// failures that mark pixels without stopping the render, and the demo in both flavours.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <set>
#include <string>

#include "host/io/data_file.h"
#include "host/platform/platform_record.h"
#include "host/render/surface_network.h"
#include "host/run/host.h"
#include "host/scene/scene.h"
#include "host/scene/scene_file.h"
#include "host/sessions/render_session.h"
#include "tests/support/paths.h"

namespace {

using namespace quarn;

std::vector<std::uint8_t> bytesOf(const std::string& text) {
    return {text.begin(), text.end()};
}

host::RenderReport renderText(host::Host& host, const host::LoadedModule& module,
                              const std::string& scene, host::RenderOptions options = {}) {
    host::RenderSession session(host, module, bytesOf(scene), "test.qscn");
    options.keepImages = true;
    return session.render(options);
}

// A camera straight above a plane lit by one distant light; the surface a constant colour.
std::string litPlane(const std::string& lightDirection, const std::string& extra = "") {
    return "QSCN 1\n{ Scene\n Frames 0 0 1\n FrameSize 8 6\n RenderThreads 2\n"
           " { Camera\n  Name \"Camera\"\n  Position 0 5 0\n  Direction 0 -1 0\n  FieldOfView 40\n "
           "}\n"
           " { Light\n  Name \"Sun\"\n  Kind \"distant\"\n  Direction " +
           lightDirection +
           "\n  Colour 1 0.5 0.25\n  Intensity 0.8\n }\n"
           " { Object\n  Name \"Ground\"\n  Shape \"plane\"\n  Size 100 1 100\n  Surface "
           "\"Paint\"\n }\n" +
           extra +
           " { Surface\n  Name \"Paint\"\n"
           "  { Node\n   Name \"Red\"\n   Host \"Constant\"\n   Type \"colour\"\n   Value 0.8 0.4 "
           "0.2\n  }\n"
           "  Connect \"Red\" \"Value\" \"Surface\" \"Colour\"\n }\n}\n";
}

// Two frames of a plane whose test node fails at every spot.
std::string brokenProbeScene() {
    return "QSCN 1\n{ Scene\n Frames 0 1 1\n FrameSize 6 4\n RenderThreads 2\n"
           " { Camera\n  Name \"Camera\"\n  Position 0 5 0\n  Direction 0 -1 0\n }\n"
           " { Light\n  Name \"Sun\"\n  Direction 0 -1 0\n }\n"
           " { Object\n  Name \"Ground\"\n  Shape \"plane\"\n  Size 100 1 100\n  Surface "
           "\"Broken\"\n }\n"
           " { Surface\n  Name \"Broken\"\n"
           "  { Node\n   Name \"Probe\"\n   Server \"TestNode\"\n  }\n"
           "  { Node\n   Name \"One\"\n   Host \"Constant\"\n   Type \"integer\"\n   Value 1\n  }\n"
           "  Connect \"One\" \"Value\" \"Probe\" \"Fail\"\n"
           "  Connect \"Probe\" \"Colour\" \"Surface\" \"Colour\"\n }\n}\n";
}

class RenderTest : public ::testing::Test {
protected:
    host::Host host;
};

TEST_F(RenderTest, LitPlanePixelsFollowFromTheLight) {
    const host::LoadedModule& module = host.load(test::flavourModules().front());
    struct Case {
        const char* direction;
        double facing; // cosine between the normal and the way to the light
    };
    for (const Case& c : {Case{"0 -1 0", 1.0}, Case{"0 -1 1", std::sqrt(0.5)},
                          Case{"1 -1 0", std::sqrt(0.5)}, Case{"0 1 0", 0.0}}) {
        SCOPED_TRACE(c.direction);
        const host::RenderReport report = renderText(host, module, litPlane(c.direction));
        ASSERT_EQ(report.frames.size(), 1u);
        const host::FrameImage& image = report.frames[0].image;
        ASSERT_EQ(image.width, 8);
        ASSERT_EQ(image.height, 6);
        for (int y = 0; y < image.height; ++y) {
            for (int x = 0; x < image.width; ++x) {
                const auto& pixel = image.at(x, y);
                EXPECT_NEAR(pixel[0], 0.8 * 1.0 * 0.8 * c.facing, 1e-9);
                EXPECT_NEAR(pixel[1], 0.4 * 0.5 * 0.8 * c.facing, 1e-9);
                EXPECT_NEAR(pixel[2], 0.2 * 0.25 * 0.8 * c.facing, 1e-9);
            }
        }
        EXPECT_EQ(report.counts.cameraRays, 48u);
        EXPECT_TRUE(report.failures.empty());
    }
}

TEST_F(RenderTest, ShadowsBlockTheLightWhereTheyAreOn) {
    const host::LoadedModule& module = host.load(test::flavourModules().front());
    const std::string blocker =
        " { Object\n  Name \"Roof\"\n  Shape \"box\"\n  Position 0 2 0\n  Size 0.5 0.1 0.5\n }\n";
    // The roof is seen from above at the centre; the plane beside it is lit. With the light's
    // shadows on, the ground under the roof's edge is dark.
    host::RenderOptions wide;
    wide.size = std::make_pair(64, 64);
    const host::RenderReport lit = renderText(host, module, litPlane("0.3 -1 0", blocker), wide);
    const host::FrameImage& image = lit.frames[0].image;
    // Left of the roof in the picture, where the roof's shadow falls (the light goes +x).
    int dark = 0;
    for (int x = 0; x < 64; ++x) {
        const auto& pixel = image.at(x, 32);
        if (pixel[0] == 0.0 && pixel[1] == 0.0 && pixel[2] == 0.0) {
            ++dark;
        }
    }
    EXPECT_GT(dark, 0) << "the roof casts no shadow";
    EXPECT_GT(lit.counts.shadowRays, 0u);

    std::string noShadows = litPlane("0.3 -1 0", blocker);
    noShadows.insert(noShadows.find("  Intensity 0.8\n") + 16, "  Shadows 0\n");
    const host::RenderReport open = renderText(host, module, noShadows, wide);
    for (int x = 0; x < 64; ++x) {
        const auto& pixel = open.frames[0].image.at(x, 32);
        EXPECT_GT(pixel[0], 0.0) << "x " << x;
    }
}

// Every pixel shows the spot's own data: ray source, bounces and polygon, as numbers.
std::string mirrorScene(int threads) {
    return "QSCN 1\n{ Scene\n Frames 0 0 1\n FrameSize 48 32\n RayRecursion 2\n RenderThreads " +
           std::to_string(threads) +
           "\n { Camera\n  Name \"Eye\"\n  Position 0 0 -5\n  Direction 0 0 1\n  FieldOfView 90\n "
           "}\n"
           " { Object\n  Name \"Ball\"\n  Shape \"sphere\"\n  Position 1.5 0 -2\n  Radius 0.5\n"
           "  Surface \"Data\"\n }\n"
           " { Object\n  Name \"Mirror\"\n  Shape \"box\"\n  Position 0 0 2\n  Size 20 20 0.2\n"
           "  Surface \"Mirror\"\n }\n"
           " { Surface\n  Name \"Data\"\n"
           "  { Node\n   Name \"Ids\"\n   Server \"QuarnExSpotInfo\"\n  }\n"
           "  { Node\n   Name \"Spot\"\n   Host \"SpotInfo\"\n  }\n"
           "  { Node\n   Name \"Pack\"\n   Server \"QuarnChannelBlender\"\n  }\n"
           "  { Node\n   Name \"Dark\"\n   Host \"Constant\"\n   Type \"scalar\"\n   Value 0\n  }\n"
           "  { Node\n   Name \"Glow\"\n   Host \"Constant\"\n   Type \"scalar\"\n   Value 1\n  }\n"
           "  Connect \"Ids\" \"Ray Source ID\" \"Pack\" \"X\"\n"
           "  Connect \"Spot\" \"Bounces\" \"Pack\" \"Y\"\n"
           "  Connect \"Spot\" \"Thread\" \"Pack\" \"Z\"\n"
           "  Connect \"Pack\" \"Vector\" \"Surface\" \"Colour\"\n"
           "  Connect \"Dark\" \"Value\" \"Surface\" \"Diffuse\"\n"
           "  Connect \"Glow\" \"Value\" \"Surface\" \"Luminosity\"\n }\n"
           " { Surface\n  Name \"Mirror\"\n"
           "  { Node\n   Name \"Black\"\n   Host \"Constant\"\n   Type \"colour\"\n   Value 0 0 "
           "0\n  }\n"
           "  { Node\n   Name \"Full\"\n   Host \"Constant\"\n   Type \"scalar\"\n   Value 1\n  }\n"
           "  Connect \"Black\" \"Value\" \"Surface\" \"Colour\"\n"
           "  Connect \"Full\" \"Value\" \"Surface\" \"Reflection\"\n }\n}\n";
}

TEST_F(RenderTest, CameraAndMirrorRaysCarryTheirSourceDepthAndThread) {
    const host::LoadedModule& module = host.load(test::flavourModules().front());
    const int threads = 3;
    const host::RenderReport report = renderText(host, module, mirrorScene(threads));
    const host::Scene& scene = host.scene();
    const auto idNumber = [](LWItemID id) {
        return static_cast<double>(
            static_cast<int>(static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(id))));
    };
    const double camera = idNumber(scene.findByName(LWI_CAMERA, "Eye")->id);
    const double mirror = idNumber(scene.findByName(LWI_OBJECT, "Mirror")->id);
    int direct = 0;
    int reflected = 0;
    std::set<double> threadsSeen;
    for (const auto& pixel : report.frames[0].image.pixels) {
        if (pixel[0] == camera) {
            EXPECT_EQ(pixel[1], 0.0) << "a camera ray is not a bounce";
            ++direct;
        } else if (pixel[0] == mirror) {
            EXPECT_EQ(pixel[1], 1.0) << "the mirror's ray is the first bounce";
            ++reflected;
        } else {
            continue;
        }
        threadsSeen.insert(pixel[2]);
    }
    EXPECT_GT(direct, 0);
    EXPECT_GT(reflected, 0);
    for (double thread : threadsSeen) {
        EXPECT_GE(thread, 0.0);
        EXPECT_LT(thread, threads);
    }
    EXPECT_GT(report.counts.secondaryRays, 0u);
}

TEST_F(RenderTest, ANodeThatFailsMarksItsPixelsAndIsReportedOnce) {
    const host::LoadedModule& module = host.load(test::testModule());
    const host::RenderReport report = renderText(host, module, brokenProbeScene());
    ASSERT_EQ(report.frames.size(), 2u) << "the render goes on through every frame";
    for (const host::RenderedFrame& frame : report.frames) {
        EXPECT_EQ(frame.markedPixels, 24u);
        EXPECT_TRUE(frame.image.isMarked(0, 0));
        // The mask is kept apart: the failed samples leave no colour behind.
        EXPECT_EQ(frame.image.at(0, 0), (std::array<double, 3>{0.0, 0.0, 0.0}));
    }
    ASSERT_EQ(report.failures.size(), 1u);
    EXPECT_EQ(report.failures[0].node, "Broken: Probe");
    EXPECT_EQ(report.nodes[0].name, "Broken: Probe");
    EXPECT_EQ(report.failures[0].spots, 48u);
    EXPECT_TRUE(host.messages().errors().empty()) << "failures stay out of the message log";
}

TEST_F(RenderTest, ScenesTheRendererCannotBuildAreRefusedWithTheirLine) {
    const host::LoadedModule& module = host.load(test::flavourModules().front());
    struct Case {
        std::string change;
        std::string replacement;
        std::string message;
    };
    const std::string base = litPlane("0 -1 0");
    for (const Case& c : {
             Case{"Host \"Constant\"\n   Type \"colour\"\n   Value 0.8 0.4 0.2",
                  "Server \"NoSuchNode\"",
                  "test.qscn:27: the module has no node server 'NoSuchNode'"},
             Case{"Type \"colour\"", "Type \"color\"",
                  "test.qscn:30: the Constant node \"Red\": \"Type\" is"},
             Case{"\"Surface\" \"Colour\"", "\"Surface\" \"Colur\"",
                  "test.qscn:33: \"Surface\" has no input \"Colur\""},
             Case{"\"Red\" \"Value\"", "\"Red\" \"Valeu\"", "\"Red\" has no output \"Valeu\""},
         }) {
        std::string scene = base;
        scene.replace(scene.find(c.change), c.change.size(), c.replacement);
        host::RenderSession session(host, module, bytesOf(scene), "test.qscn");
        try {
            session.render({});
            ADD_FAILURE() << "rendered: " << c.replacement;
        } catch (const host::SurfaceError& error) {
            EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
        }
        EXPECT_TRUE(host.nodes().nodes().empty()) << "a refused surface leaves no node behind";
    }
}

// The masters hear the render as they hear it in the host: Growl posts each event in order.
TEST_F(RenderTest, MastersHearTheRenderSequenceAndItsCommands) {
    const std::string mac = test::moduleFile("QuarnTools-mac");
    const host::LoadedModule& module = host.load(mac);
    const host::PlatformRecord before = host::platformRecord();
    std::string scene = litPlane("0 -1 0");
    scene.replace(scene.find(" Frames 0 0 1"), 13, " Frames 3 4 1");
    scene.insert(scene.rfind('}'), " Master \"Growl\"\n Master \"CommandStatistics\"\n");
    host::RenderSession session(host, module, bytesOf(scene), "test.qscn");
    session.render({});
    const std::filesystem::path saved =
        std::filesystem::path(*host.directories().path("Content")) / "saved.qscn";
    session.saveScene(saved.string());

    std::vector<std::string> titles;
    for (const host::GrowlPost& post : host::platformRecord().since(before).growlPosts) {
        titles.push_back(post.title);
    }
    EXPECT_EQ(titles, (std::vector<std::string>{
                          "Scene Loaded", "Render Starting", "Starting Frame", "Frame Rendered",
                          "Starting Frame", "Frame Rendered", "Render Finished", "Scene Saved"}));
    EXPECT_EQ(session.commands(),
              (std::vector<std::pair<std::string, int>>{
                  {"LoadScene", 1}, {"Render", 1}, {"GoToFrame", 2}, {"SaveSceneAs", 1}}));

    // The saved scene reads back as the scene that was rendered.
    host::Scene again;
    host::readSceneFile(saved.string(), again);
    EXPECT_EQ(again.frameStart(), 3);
    ASSERT_EQ(again.surfaces().size(), 1u);
    EXPECT_EQ(again.surfaces()[0].nodes[0].values, host.scene().surfaces()[0].nodes[0].values);
    EXPECT_EQ(again.masters().size(), 2u);
}

// The demo: every server of each flavour created and at work, nothing failing.
TEST(DemoTest, RendersWithEveryServerOfEachFlavour) {
    for (const std::string& path : test::flavourModules()) {
        SCOPED_TRACE(path);
        host::Host host;
        const host::LoadedModule& module = host.load(path);
        const host::io::Bytes scene = host::io::readFile(QUARN_EXAMPLES_DIR "/demo.qscn");
        host::RenderSession session(host, module, scene, "demo.qscn", true);
        host::RenderOptions options;
        options.size = std::make_pair(48, 36);
        options.frames = std::make_pair(1, 2);
        const host::RenderReport report = session.render(options);
        EXPECT_TRUE(report.failures.empty())
            << report.failures.front().node << ": " << report.failures.front().first;
        EXPECT_EQ(report.warnings, std::vector<std::string>{}) << "every node took its settings";
        std::set<std::string> at;
        for (const host::NodeReport& node : report.nodes) {
            if (node.evaluations > 0) {
                at.insert(node.server);
            }
            if (node.answeredAlone) {
                EXPECT_GT(node.unasked, 0u);
                EXPECT_GT(node.asked, 0u);
            }
        }
        std::set<std::string> masters;
        for (host::MasterInstance* master : host.masters().instances()) {
            masters.insert(master->server());
        }
        for (const host::ServerInfo& server : module.servers()) {
            if (server.hostClass == LW_NODE_HANDLER_CLASS) {
                EXPECT_TRUE(at.count(server.name)) << server.name << " did not evaluate";
            } else if (server.hostClass == LWMASTER_HANDLER_CLASS) {
                EXPECT_TRUE(masters.count(server.name)) << server.name << " did not run";
            }
        }
        const host::PlatformRecord& platform = report.platform;
        EXPECT_FALSE(platform.growlPosts.empty() && platform.sounds.empty())
            << "the flavour's notifier heard nothing";
    }
}

} // namespace

namespace {

// The demo's first frame at 48 × 36 with its images kept: what a sample or a region shaded
// alone is compared with.
struct SmallDemo {
    SmallDemo() {
        options.size = std::make_pair(48, 36);
        options.frames = std::make_pair(1, 1);
        options.keepImages = true;
    }
    host::Host host;
    const host::LoadedModule& module = host.load(test::flavourModules().front());
    const host::io::Bytes scene = host::io::readFile(QUARN_EXAMPLES_DIR "/demo.qscn");
    host::RenderSession session{host, module, scene, "demo.qscn", true};
    host::RenderOptions options;
};

// One sample of a pixel shaded alone is the sample the frame shades there: with one sample per
// pixel, the pixel itself, through caches, mirrors and glass alike.
TEST(PixelTraceTest, ASampleShadedAloneHasTheFramesValue) {
    SmallDemo demo;
    host::RenderSession& session = demo.session;
    host::RenderOptions& options = demo.options;
    options.samples = 1;
    const host::RenderReport report = session.render(options);
    ASSERT_EQ(report.frames.size(), 1u);
    const host::FrameImage& image = report.frames[0].image;
    for (const auto& [x, y] : {std::pair{0, 0}, std::pair{20, 18}, std::pair{24, 20},
                               std::pair{10, 30}, std::pair{40, 12}, std::pair{47, 35}}) {
        SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
        const host::PixelTrace traced = session.tracePixel(options, x, y, 0);
        EXPECT_EQ(traced.frame, 1);
        ASSERT_FALSE(traced.trace.failed);
        const auto& pixel = image.at(x, y);
        EXPECT_EQ(traced.trace.colour[0], pixel[0]);
        EXPECT_EQ(traced.trace.colour[1], pixel[1]);
        EXPECT_EQ(traced.trace.colour[2], pixel[2]);
        ASSERT_EQ(traced.inputs.size(), traced.trace.evaluations.size());
        ASSERT_EQ(traced.outputs.size(), traced.trace.evaluations.size());
        for (std::size_t i = 0; i < traced.outputs.size(); ++i) {
            // What a connected output answered is traced; an input not connected has none.
            EXPECT_EQ(traced.outputs[i].empty(), !traced.trace.evaluations[i].value.has_value())
                << traced.inputs[i];
        }
    }
    EXPECT_THROW(session.tracePixel(options, 48, 0, 0), std::out_of_range);
    EXPECT_THROW(session.tracePixel(options, 0, 0, 1), std::out_of_range);
}

// A region of the frame, off the tiles' grid, has the whole frame's pixels there; one that does
// not lie within the frame is refused before anything is rendered.
TEST(RegionTest, ARegionHasTheWholeFramesPixels) {
    SmallDemo demo;
    host::RenderSession& session = demo.session;
    host::RenderOptions& options = demo.options;
    options.samples = 4;
    options.threads = 2;
    const host::FrameImage whole = session.render(options).frames.at(0).image;
    options.region = host::PixelRegion{13, 7, 21, 29};
    const host::RenderReport part = session.render(options);
    EXPECT_EQ(part.width, 21);
    EXPECT_EQ(part.height, 29);
    const host::FrameImage& image = part.frames.at(0).image;
    ASSERT_EQ(image.width, 21);
    ASSERT_EQ(image.height, 29);
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            ASSERT_EQ(image.at(x, y), whole.at(13 + x, 7 + y)) << x << "," << y;
            ASSERT_EQ(image.isMarked(x, y), whole.isMarked(13 + x, 7 + y));
        }
    }
    for (const host::PixelRegion outside :
         {host::PixelRegion{40, 0, 9, 1}, host::PixelRegion{0, 36, 1, 1},
          host::PixelRegion{0, 0, 48, 0}}) {
        options.region = outside;
        EXPECT_THROW(session.render(options), std::out_of_range);
    }
}

TEST(PixelTraceTest, AFailedSampleIsToldWithItsNode) {
    host::Host host;
    const host::LoadedModule& module = host.load(test::testModule());
    const std::string scene = brokenProbeScene();
    host::RenderSession session(host, module, bytesOf(scene), "test.qscn");
    const host::PixelTrace traced = session.tracePixel({}, 2, 1, 0);
    EXPECT_TRUE(traced.trace.failed);
    ASSERT_EQ(traced.failures.size(), 1u);
    EXPECT_EQ(traced.failures[0].node, "Broken: Probe");
    EXPECT_NE(std::find(traced.inputs.begin(), traced.inputs.end(), "Broken: Probe.Fail"),
              traced.inputs.end());
}

} // namespace
