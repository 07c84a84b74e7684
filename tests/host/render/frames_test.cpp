// Frames as a renderer's users expect them: encoded for display (or linear on request),
// antialiased with stratified samples, and renders that tell what they did: settings a node
// did not take, the render's end heard also when a frame cannot be written.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "host/io/data_file.h"
#include "host/panels/png_file.h"
#include "host/platform/platform_record.h"
#include "host/render/surface_network.h"
#include "host/run/host.h"
#include "host/sessions/render_session.h"
#include "tests/support/paths.h"

namespace {

using namespace quarn;

std::vector<std::uint8_t> bytesOf(const std::string& text) {
    return {text.begin(), text.end()};
}

// A camera straight above a square plane of width size, lit from above; the surface glows in
// colour (no light needed) unless nodes say otherwise.
std::string plane(double size, const std::string& nodes = "", const std::string& extra = "") {
    const std::string width = std::to_string(size);
    return "QSCN 1\n{ Scene\n Frames 0 0 1\n FrameSize 16 16\n RenderThreads 2\n"
           " { Camera\n  Name \"Camera\"\n  Position 0 5 0\n  Direction 0 -1 0\n  FieldOfView 40\n"
           " }\n"
           " { Object\n  Name \"Ground\"\n  Shape \"plane\"\n  Size " +
           width + " 1 " + width + "\n  Surface \"Paint\"\n }\n" + extra +
           " { Surface\n  Name \"Paint\"\n"
           "  { Node\n   Name \"Glow\"\n   Host \"Constant\"\n   Type \"scalar\"\n   Value 1\n  }\n"
           "  { Node\n   Name \"Tone\"\n   Host \"Constant\"\n   Type \"colour\"\n   Value 0.5 "
           "0.2 0.002\n  }\n"
           "  Connect \"Glow\" \"Value\" \"Surface\" \"Luminosity\"\n"
           "  Connect \"Tone\" \"Value\" \"Surface\" \"Colour\"\n" +
           nodes + " }\n}\n";
}

host::RenderReport render(host::Host& host, const std::string& scene,
                          host::RenderOptions options = {}) {
    const host::LoadedModule& module = host.load(test::flavourModules().front());
    host::RenderSession session(host, module, bytesOf(scene), "test.qscn");
    options.keepImages = true;
    return session.render(options);
}

std::string fileText(const std::string& path) {
    const host::io::Bytes bytes = host::io::readFile(path);
    return {bytes.begin(), bytes.end()};
}

TEST(FrameEncodingTest, FramesAreEncodedForDisplayAndMarkedSoOrWrittenLinear) {
    const std::filesystem::path directory =
        std::filesystem::temp_directory_path() / ("quarn-frames-" + std::to_string(::getpid()));
    std::filesystem::remove_all(directory);
    const auto srgb = [](double c) {
        return c <= 0.0031308 ? 12.92 * c : 1.055 * std::pow(c, 1.0 / 2.4) - 0.055;
    };
    std::string files[2];
    for (const bool linear : {false, true}) {
        SCOPED_TRACE(linear ? "linear" : "display");
        host::Host host;
        host::RenderOptions options;
        const host::FrameEncoding encoding =
            linear ? host::FrameEncoding::Linear : host::FrameEncoding::Display;
        options.encoding = encoding;
        options.outputDirectory = (directory / (linear ? "linear" : "display")).string();
        const host::RenderReport report = render(host, plane(100.0), options);
        const host::Raster raster = host::encodeFrame(report.frames[0].image, encoding);
        const host::RGB pixel = raster.at(8, 8);
        const auto byte = [&](double c) {
            return static_cast<int>(std::lround((linear ? c : srgb(c)) * 255.0));
        };
        EXPECT_EQ(pixel.r, byte(0.5));
        EXPECT_EQ(pixel.g, byte(0.2));
        EXPECT_EQ(pixel.b, byte(0.002)) << "the transfer's straight part near black";
        files[linear ? 1 : 0] = report.frames[0].file;
    }
    // The display file says it is sRGB; the linear one says gamma 1, so a viewer shows both
    // alike.
    EXPECT_NE(fileText(files[0]).find("sRGB"), std::string::npos);
    EXPECT_EQ(fileText(files[1]).find("sRGB"), std::string::npos);
    EXPECT_NE(fileText(files[1]).find("gAMA"), std::string::npos);
    const host::RGB shown = host::readPng(files[0]).at(8, 8);
    const host::RGB linearShown = host::readPng(files[1]).at(8, 8);
    EXPECT_NEAR(linearShown.r, shown.r, 2);
    EXPECT_NEAR(linearShown.g, shown.g, 2);
    std::filesystem::remove_all(directory);
}

// The plane's edge crosses pixels: with samples, the pixels on it lie between the plane and the
// background; with one sample each pixel is one or the other.
TEST(AntialiasingTest, EdgePixelsBlendWithSamplesAndEverySampleIsARay) {
    int blended[2] = {0, 0};
    for (const int samples : {1, 16}) {
        host::Host host;
        host::RenderOptions options;
        options.samples = samples;
        const host::RenderReport report = render(host, plane(2.3), options);
        EXPECT_EQ(report.samples, samples);
        EXPECT_EQ(report.counts.cameraRays, 16u * 16u * static_cast<unsigned>(samples));
        for (const auto& pixel : report.frames[0].image.pixels) {
            if (pixel[0] > 0.06 && pixel[0] < 0.49) {
                ++blended[samples == 1 ? 0 : 1];
            }
        }
    }
    EXPECT_EQ(blended[0], 0);
    EXPECT_GT(blended[1], 8);
}

TEST(SettingsWarningTest, SettingsANodeDidNotTakeAreNamedWithTheirLine) {
    host::Host host;
    const std::string booster =
        "  { Node\n   Name \"Booster\"\n   Server \"QuarnColourBooster\"\n"
        "   { Settings\n    CameraOnly 1\n    CameraOnl 0\n    { Colour\n     { Base\n"
        "      ParamType 32\n      Value 2\n     }\n    }\n   }\n  }\n";
    const host::RenderReport report = render(host, plane(100.0, booster));
    ASSERT_EQ(report.frames.size(), 1u) << "the render goes on";
    ASSERT_EQ(report.warnings.size(), 1u);
    EXPECT_EQ(report.warnings[0], "test.qscn:39: \"Booster\" did not take \"CameraOnl\" of its "
                                  "settings");
}

TEST(IntegerConstantTest, TheWholeThirtyTwoBitRangeIsTaken) {
    const auto constant = [](const std::string& value) {
        return "  { Node\n   Name \"Count\"\n   Host \"Constant\"\n   Type \"integer\"\n   Value " +
               value + "\n  }\n";
    };
    for (const char* value : {"-2147483648", "2147483647"}) {
        host::Host host;
        EXPECT_NO_THROW(render(host, plane(100.0, constant(value)))) << value;
    }
    for (const char* value : {"-2147483649", "2147483648", "0.5"}) {
        host::Host host;
        EXPECT_THROW(render(host, plane(100.0, constant(value))), host::SurfaceError) << value;
    }
}

// A frame that cannot be written stops the render, but only after the render has ended as a
// host ends one: the masters hear it finish.
TEST(RenderEndTest, MastersHearTheEndAlsoWhenAFrameCannotBeWritten) {
    host::Host host;
    const host::LoadedModule& module = host.load(test::moduleFile("QuarnTools-mac"));
    const std::filesystem::path directory =
        std::filesystem::temp_directory_path() / ("quarn-unwritable-" + std::to_string(::getpid()));
    std::filesystem::remove_all(directory);
    // A folder where the frame's file would go.
    std::filesystem::create_directories(directory / "test-0000.png");
    const host::PlatformRecord before = host::platformRecord();
    host::RenderSession session(host, module, bytesOf(plane(100.0, "", " Master \"Growl\"\n")),
                                "test.qscn");
    host::RenderOptions options;
    options.outputDirectory = directory.string();
    EXPECT_THROW(session.render(options), std::runtime_error);
    std::vector<std::string> titles;
    for (const host::GrowlPost& post : host::platformRecord().since(before).growlPosts) {
        titles.push_back(post.title);
    }
    ASSERT_FALSE(titles.empty());
    EXPECT_EQ(titles.back(), "Render Finished");
    std::filesystem::remove_all(directory);
}

} // namespace
