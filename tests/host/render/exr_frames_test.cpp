// Frames beyond 8 bits: an OpenEXR frame keeps the linear values a booster pushes above 1, and
// the PNG of the same frame shows the display encoding of those values, clipped.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <string>

#include "host/panels/png_file.h"
#include "host/render/exr_file.h"
#include "host/render/frame_encoding.h"
#include "host/run/host.h"
#include "host/sessions/render_session.h"
#include "tests/support/paths.h"

namespace {

using namespace quarn;

// A camera above a glowing plane whose colour a Colour Booster triples: red 0.5 becomes 1.5.
const std::string boostedSwatch =
    "QSCN 1\n{ Scene\n Frames 0 0 1\n FrameSize 8 8\n"
    " { Camera\n  Name \"Camera\"\n  Position 0 5 0\n  Direction 0 -1 0\n  FieldOfView 40\n }\n"
    " { Object\n  Name \"Ground\"\n  Shape \"plane\"\n  Size 100 1 100\n  Surface \"Paint\"\n }\n"
    " { Surface\n  Name \"Paint\"\n"
    "  { Node\n   Name \"Glow\"\n   Host \"Constant\"\n   Type \"scalar\"\n   Value 1\n  }\n"
    "  { Node\n   Name \"Tone\"\n   Host \"Constant\"\n   Type \"colour\"\n   Value 0.5 0.2 0.1\n"
    "  }\n"
    "  { Node\n   Name \"Boost\"\n   Server \"QuarnColourBooster\"\n"
    "   { Settings\n    { Colour\n     { Base\n      ParamType 32\n      Value 3\n     }\n    }\n"
    "   }\n  }\n"
    "  Connect \"Glow\" \"Value\" \"Surface\" \"Luminosity\"\n"
    "  Connect \"Tone\" \"Value\" \"Boost\" \"Colour\"\n"
    "  Connect \"Boost\" \"Colour\" \"Surface\" \"Colour\"\n }\n}\n";

std::string renderAs(host::FrameFormat format, const std::filesystem::path& directory) {
    host::Host host;
    const host::LoadedModule& module = host.load(test::flavourModules().front());
    host::RenderSession session(
        host, module, std::vector<std::uint8_t>(boostedSwatch.begin(), boostedSwatch.end()),
        "swatch.qscn");
    host::RenderOptions options;
    options.format = format;
    options.outputDirectory = directory.string();
    const host::RenderReport report = session.render(options);
    EXPECT_TRUE(report.warnings.empty());
    return report.frames.at(0).file;
}

TEST(ExrFramesTest, ValuesAboveOneSurviveAndThePngShowsTheirDisplayEncoding) {
    const std::filesystem::path directory =
        std::filesystem::temp_directory_path() / ("quarn-exr-" + std::to_string(::getpid()));
    std::filesystem::remove_all(directory);
    const std::string exr = renderAs(host::FrameFormat::Exr, directory);
    const std::string png = renderAs(host::FrameFormat::Png, directory);
    EXPECT_EQ(std::filesystem::path(exr).extension(), ".exr");
    EXPECT_EQ(std::filesystem::path(png).extension(), ".png");

    const host::FrameImage linear = host::readExr(exr);
    ASSERT_EQ(linear.width, 8);
    ASSERT_EQ(linear.height, 8);
    const std::array<double, 3> centre = linear.at(4, 4);
    // Half floats hold 1.5 and 0.6 exactly enough; 0.3 to three digits.
    EXPECT_NEAR(centre[0], 1.5, 1e-3) << "a value above 1 survives";
    EXPECT_NEAR(centre[1], 0.6, 1e-3);
    EXPECT_NEAR(centre[2], 0.3, 1e-3);

    const host::RGB shown = host::readPng(png).at(4, 4);
    const auto displayed = [](double linearValue) {
        return static_cast<int>(
            std::lround(std::clamp(host::srgbEncode(linearValue), 0.0, 1.0) * 255.0));
    };
    EXPECT_EQ(shown.r, 255) << "the PNG clips what the EXR keeps";
    EXPECT_EQ(shown.r, displayed(centre[0]));
    EXPECT_EQ(shown.g, displayed(centre[1]));
    EXPECT_EQ(shown.b, displayed(centre[2]));
    std::filesystem::remove_all(directory);
}

TEST(ExrFramesTest, AFileThatCannotBeWrittenOrReadIsNamed) {
    host::FrameImage image;
    image.resize(2, 2);
    for (const auto& attempt : {std::function<void()>([&] {
                                    host::writeExrFrame(image, "/nonexistent/folder/frame.exr");
                                }),
                                std::function<void()>([] { host::readExr("/nonexistent.exr"); })}) {
        try {
            attempt();
            ADD_FAILURE() << "no error";
        } catch (const std::runtime_error& error) {
            EXPECT_NE(std::string(error.what()).find("nonexistent"), std::string::npos)
                << error.what();
        }
    }
}

} // namespace
