// The studio through real HTTP requests, as the page and scripts speak to it (docs/studio.md):
// who gets in, every route, the refusals that leave the scene as it was, edits while a pass
// renders, two clients at once, saving, autosave and resume.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <nlohmann/json.hpp>
#include <thread>

#include "host/panels/png_file.h"
#include "tests/host/studio/studio_fixture.h"

namespace quarn::test {
namespace {

using Json = nlohmann::json;

const std::string surface = "/api/surfaces/Opacity%2050%20%25";

Json body(const httplib::Result& result) {
    EXPECT_TRUE(result) << "no answer";
    if (!result) {
        return Json();
    }
    return Json::parse(result->body, nullptr, false);
}

std::string errorOf(const httplib::Result& result) {
    const Json answer = body(result);
    return answer.is_object() && answer.contains("error") ? answer["error"].get<std::string>()
                                                          : "(no error: " + result->body + ")";
}

Json put(httplib::Client& client, const std::string& path, const Json& json, int status = 200) {
    const auto result = client.Put(path, json.dump(), "application/json");
    EXPECT_TRUE(result);
    if (!result) {
        return Json();
    }
    EXPECT_EQ(result->status, status) << path << ": " << result->body;
    return Json::parse(result->body, nullptr, false);
}

Json post(httplib::Client& client, const std::string& path, const Json& json, int status = 200) {
    const auto result = client.Post(path, json.dump(), "application/json");
    EXPECT_TRUE(result);
    if (!result) {
        return Json();
    }
    EXPECT_EQ(result->status, status) << path << ": " << result->body;
    return Json::parse(result->body, nullptr, false);
}

const Json* controlNamed(const Json& panel, const std::string& label) {
    for (const Json& control : panel["controls"]) {
        if (control["label"] == label) {
            return &control;
        }
    }
    return nullptr;
}

// Width and height from a PNG file's header.
std::pair<int, int> pngSize(const std::string& file) {
    EXPECT_GE(file.size(), 24u);
    EXPECT_EQ(file.substr(1, 3), "PNG");
    auto word = [&file](std::size_t at) {
        return static_cast<int>(static_cast<unsigned char>(file[at]) << 24 |
                                static_cast<unsigned char>(file[at + 1]) << 16 |
                                static_cast<unsigned char>(file[at + 2]) << 8 |
                                static_cast<unsigned char>(file[at + 3]));
    };
    return {word(16), word(20)};
}

// A request written as given on a socket of its own; the answer as read until the server
// closes the connection.
std::string rawRequest(int port, const std::string& request) {
    const int connection = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    std::string answer;
    if (::connect(connection, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::send(connection, request.data(), request.size(), MSG_NOSIGNAL) ==
            static_cast<ssize_t>(request.size())) {
        char buffer[4096];
        ssize_t got = 0;
        while ((got = ::recv(connection, buffer, sizeof buffer, 0)) > 0) {
            answer.append(buffer, static_cast<std::size_t>(got));
        }
    }
    ::close(connection);
    return answer;
}

class StudioHttp : public ::testing::Test {
protected:
    ScratchScene scratch;
    RunningStudio studio{scratch.scene()};
};

TEST_F(StudioHttp, LetsInOnlyThePageOfThisMachineWithTheToken) {
    const int port = studio.server().port();
    const std::string token = studio.server().token();
    const std::string here = "127.0.0.1:" + std::to_string(port);
    struct Case {
        const char* what;
        httplib::Headers headers;
        std::string path;
        int status;
    };
    const std::vector<Case> cases = {
        {"the token in the header", {{"X-Studio-Token", token}}, "/api/scene", 200},
        {"the token in the query", {}, "/api/scene?token=" + token, 200},
        {"no token", {}, "/api/scene", 403},
        {"another token", {{"X-Studio-Token", std::string(32, '0')}}, "/api/scene", 403},
        {"a token one digit short", {{"X-Studio-Token", token.substr(1)}}, "/api/scene", 403},
        {"another host (DNS rebinding)",
         {{"X-Studio-Token", token}, {"Host", "evil.example:" + std::to_string(port)}},
         "/api/scene",
         403},
        {"localhost",
         {{"X-Studio-Token", token}, {"Host", "localhost:" + std::to_string(port)}},
         "/api/scene",
         200},
        {"another site's page",
         {{"X-Studio-Token", token}, {"Origin", "http://evil.example"}},
         "/api/scene",
         403},
        {"the page's own origin",
         {{"X-Studio-Token", token}, {"Origin", "http://" + here}},
         "/api/scene",
         200},
        {"the index without the token", {}, "/", 403},
        {"the index by name without the token", {}, "/index.html", 403},
        {"a page file with the token in its path", {}, "/page/" + token + "/studio.js", 200},
        {"a page file with another token", {}, "/page/" + std::string(32, '0') + "/studio.js", 403},
        {"a page file outside the token's folder", {{"X-Studio-Token", token}}, "/studio.js", 404},
        {"a file the page lacks", {}, "/page/" + token + "/secret.js", 404},
        {"a path out of the page", {}, "/page/" + token + "/..%2F..%2Fetc%2Fpasswd", 404},
        {"an unknown route", {{"X-Studio-Token", token}}, "/api/nothing", 404},
    };
    auto client = studio.client(false);
    for (const Case& given : cases) {
        const auto result = client->Get(given.path, given.headers);
        ASSERT_TRUE(result) << given.what;
        EXPECT_EQ(result->status, given.status) << given.what << ": " << result->body;
        if (given.status >= 400) {
            EXPECT_TRUE(body(result).contains("error")) << given.what;
        }
    }
    const auto index = client->Get("/?token=" + token);
    ASSERT_TRUE(index);
    EXPECT_EQ(index->status, 200);
    EXPECT_NE(index->body.find("<meta name=\"studio-token\" content=\"" + token + "\">"),
              std::string::npos);
    // Every file the page names is fetched with the token in its path.
    EXPECT_NE(index->body.find("<base href=\"/page/" + token + "/\">"), std::string::npos);
    EXPECT_EQ(index->get_header_value("Referrer-Policy"), "no-referrer");

    auto withToken = studio.client();
    const auto wrongMethod = withToken->Delete("/api/scene");
    ASSERT_TRUE(wrongMethod);
    EXPECT_EQ(wrongMethod->status, 405);
    // Refused from its length alone, before a byte of it is read.
    const std::string huge = rawRequest(
        port, "POST /api/save-as HTTP/1.1\r\nHost: " + here + "\r\nX-Studio-Token: " + token +
                  "\r\nConnection: close\r\nContent-Type: application/json\r\n"
                  "Content-Length: 2000000\r\n\r\n{");
    EXPECT_EQ(huge.substr(0, 12), "HTTP/1.1 413") << huge;
    EXPECT_NE(huge.find("{\"error\":"), std::string::npos) << huge;
    for (const std::string bad : {"", "[1]", "{\"name\":", "nonsense"}) {
        const auto result = withToken->Post("/api/save-as", bad, "application/json");
        ASSERT_TRUE(result);
        EXPECT_EQ(result->status, 400) << bad;
        EXPECT_EQ(errorOf(result), "the body is not a JSON object") << bad;
    }
}

TEST_F(StudioHttp, DescribesTheSceneTheServersAndANetwork) {
    auto client = studio.client();
    const Json scene = body(client->Get("/api/scene"));
    EXPECT_EQ(scene["name"], "Material Blender");
    EXPECT_EQ(scene["width"], 64);
    EXPECT_EQ(scene["height"], 16);
    EXPECT_EQ(scene["samples"], 4);
    EXPECT_EQ(scene["revision"], 0);
    EXPECT_EQ(scene["surfaces"].size(), 6u);
    EXPECT_EQ(scene["autosave"]["newer"], false);

    const Json servers = body(client->Get("/api/servers"));
    bool blender = false;
    bool noise = false;
    for (const Json& server : servers) {
        blender = blender || (server["name"] == "MaterialBlender" && server["kind"] == "module" &&
                              server["label"] == "Material Blender");
        noise = noise || (server["name"] == "Noise" && server["kind"] == "host");
    }
    EXPECT_TRUE(blender && noise) << servers.dump();

    const Json network = body(client->Get(surface));
    EXPECT_EQ(network["name"], "Opacity 50 %");
    ASSERT_EQ(network["nodes"].size(), 3u);
    EXPECT_EQ(network["nodes"][2]["name"], "Blender");
    EXPECT_EQ(network["nodes"][2]["server"], "MaterialBlender");
    EXPECT_EQ(network["nodes"][0]["hostKind"], "Constant");
    EXPECT_EQ(network["connections"].size(), 3u);
    EXPECT_EQ(network["destination"]["name"], "Surface");
    const Json& inputs = network["nodes"][2]["inputs"];
    ASSERT_FALSE(inputs.empty());
    EXPECT_EQ(inputs[0]["name"], "Bg Material");
    EXPECT_EQ(inputs[0]["type"], "material");
    EXPECT_EQ(inputs[0]["connected"], true);

    const auto missing = client->Get("/api/surfaces/Nowhere");
    EXPECT_EQ(missing->status, 404);
    EXPECT_NE(errorOf(missing).find("Nowhere"), std::string::npos);
}

TEST_F(StudioHttp, EditsTheNetworkByTheHostsRulesAndCountsEachEdit) {
    auto client = studio.client();
    Json network = post(*client, surface + "/nodes", {{"hostKind", "Noise"}});
    EXPECT_EQ(network["nodes"].back()["name"], "Noise");
    network = post(*client, surface + "/nodes", {{"hostKind", "Noise"}});
    EXPECT_EQ(network["nodes"].back()["name"], "Noise 2");
    network =
        post(*client, surface + "/nodes", {{"server", "QuarnColourBooster"}, {"name", "Boost"}});
    EXPECT_EQ(network["nodes"].back()["name"], "Boost");
    EXPECT_EQ(network["revision"], 3);

    network = post(*client, surface + "/connections",
                   {{"from", "Noise"}, {"output", "Colour"}, {"to", "Boost"}, {"input", "Colour"}});
    EXPECT_EQ(network["connections"].size(), 4u);

    // Each refusal names the fault and changes nothing.
    struct Refusal {
        const char* what;
        std::string path;
        Json body;
        const char* named;
    };
    const std::vector<Refusal> refusals = {
        {"an unknown server", surface + "/nodes", {{"server", "NoSuchNode"}}, "NoSuchNode"},
        {"an unknown host kind", surface + "/nodes", {{"hostKind", "Teapot"}}, "Teapot"},
        {"both kinds at once",
         surface + "/nodes",
         {{"hostKind", "Noise"}, {"server", "Cache"}},
         "one of them"},
        {"a name with a quote",
         surface + "/nodes",
         {{"hostKind", "Noise"}, {"name", "a\"b"}},
         "quotes"},
        {"a host node's bad setting",
         surface + "/nodes",
         {{"hostKind", "Noise"}, {"settings", {{"Octaves", 40}}}},
         "Octaves"},
        {"an unknown node",
         surface + "/connections",
         {{"from", "Ghost"}, {"output", "Colour"}, {"to", "Boost"}, {"input", "Colour"}},
         "Ghost"},
        {"an unknown output",
         surface + "/connections",
         {{"from", "Noise"}, {"output", "Sparkle"}, {"to", "Boost"}, {"input", "Colour"}},
         "Sparkle"},
        {"a node into itself",
         surface + "/connections",
         {{"from", "Noise"}, {"output", "Colour"}, {"to", "Noise"}, {"input", "Position"}},
         "Noise"},
        {"a material into a colour",
         surface + "/connections",
         {{"from", "Blender"}, {"output", "Material"}, {"to", "Boost"}, {"input", "Colour"}},
         "material"},
        {"a connection without its input",
         surface + "/connections",
         {{"from", "Noise"}, {"output", "Colour"}, {"to", "Boost"}},
         "input"},
    };
    for (const Refusal& refusal : refusals) {
        const auto result = client->Post(refusal.path, refusal.body.dump(), "application/json");
        ASSERT_TRUE(result);
        EXPECT_EQ(result->status, 400) << refusal.what << ": " << result->body;
        EXPECT_NE(errorOf(result).find(refusal.named), std::string::npos)
            << refusal.what << ": " << errorOf(result);
    }
    EXPECT_EQ(body(client->Get("/api/scene"))["revision"], 4);

    const auto loop = client->Post(
        surface + "/connections",
        Json{{"from", "Boost"}, {"output", "Colour"}, {"to", "Noise 2"}, {"input", "Position"}}
            .dump(),
        "application/json");
    // A colour feeds a vector input; the loop comes with the next connection.
    ASSERT_EQ(loop->status, 200) << loop->body;
    const auto closing = client->Post(
        surface + "/connections",
        Json{{"from", "Noise 2"}, {"output", "Colour"}, {"to", "Boost"}, {"input", "Colour"}}
            .dump(),
        "application/json");
    EXPECT_EQ(closing->status, 400) << closing->body;

    auto removed = client->Delete(surface + "/connections?to=Boost&input=Colour");
    EXPECT_EQ(removed->status, 200) << removed->body;
    removed = client->Delete(surface + "/connections?to=Boost&input=Colour");
    EXPECT_EQ(removed->status, 400);
    EXPECT_NE(errorOf(removed).find("not connected"), std::string::npos);

    removed = client->Delete(surface + "/nodes/Noise");
    EXPECT_EQ(removed->status, 200) << removed->body;
    network = body(removed);
    for (const Json& connection : network["connections"]) {
        EXPECT_NE(connection["from"], "Noise");
    }
    EXPECT_EQ(client->Delete(surface + "/nodes/Surface")->status, 400);
    EXPECT_EQ(client->Delete(surface + "/nodes/Ghost")->status, 404);
    EXPECT_EQ(body(client->Get("/api/scene"))["revision"], 7);
}

TEST_F(StudioHttp, ShowsAndSetsPanelsInTheirUnitsAllOrNothing) {
    auto client = studio.client();
    const std::string panel = surface + "/nodes/Blender/panel";
    Json shown = body(client->Get(panel));
    EXPECT_EQ(shown["panel"], true);
    EXPECT_EQ(shown["server"], "MaterialBlender");
    const Json* opacity = controlNamed(shown, "Diffuse Opacity");
    ASSERT_NE(opacity, nullptr) << shown.dump();
    EXPECT_EQ((*opacity)["kind"], "percent");
    EXPECT_EQ((*opacity)["unit"], "%");
    EXPECT_NEAR((*opacity)["value"].get<double>(), 50.0, 1e-6);
    const Json* mode = controlNamed(shown, "Diffuse Mode");
    ASSERT_NE(mode, nullptr);
    EXPECT_EQ((*mode)["kind"], "choice");
    ASSERT_GE((*mode)["choices"].size(), 2u);
    const std::string other = (*mode)["choices"][1];

    shown = put(*client, panel, {{"Diffuse Opacity", 25}, {"Diffuse Mode", other}});
    EXPECT_NEAR((*controlNamed(shown, "Diffuse Opacity"))["value"].get<double>(), 25.0, 1e-6);
    EXPECT_EQ((*controlNamed(shown, "Diffuse Mode"))["value"], other);
    EXPECT_EQ(body(client->Get("/api/scene"))["revision"], 1);

    struct Refusal {
        const char* what;
        Json body;
        const char* named;
    };
    const std::vector<Refusal> refusals = {
        {"an unknown control", {{"Sparkle", 1}}, "Sparkle"},
        {"not a number", {{"Diffuse Opacity", "NaN"}}, "Diffuse Opacity"},
        {"an infinite number", {{"Diffuse Opacity", "1e999"}}, "Diffuse Opacity"},
        {"an entry the choice lacks", {{"Diffuse Mode", "Sideways"}}, "Diffuse Mode"},
        {"an entry past the list", {{"Diffuse Mode", 99}}, "Diffuse Mode"},
        {"a list for a number", {{"Diffuse Opacity", {1, 2}}}, "Diffuse Opacity"},
        // All or nothing: the good value before the bad one does not stay.
        {"a good value then a bad one",
         {{"Diffuse Opacity", 75}, {"Specular Mode", "Sideways"}},
         "Specular Mode"},
    };
    for (const Refusal& refusal : refusals) {
        const auto result = client->Put(panel, refusal.body.dump(), "application/json");
        ASSERT_TRUE(result);
        EXPECT_EQ(result->status, 400) << refusal.what << ": " << result->body;
        EXPECT_NE(errorOf(result).find(refusal.named), std::string::npos)
            << refusal.what << ": " << errorOf(result);
    }
    shown = body(client->Get(panel));
    EXPECT_NEAR((*controlNamed(shown, "Diffuse Opacity"))["value"].get<double>(), 25.0, 1e-6);
    EXPECT_EQ(body(client->Get("/api/scene"))["revision"], 1);

    const auto picture = client->Get(panel + ".png");
    ASSERT_EQ(picture->status, 200);
    EXPECT_EQ(picture->get_header_value("Content-Type"), "image/png");
    EXPECT_GT(pngSize(picture->body).second, 50);

    const Json constant = body(client->Get(surface + "/nodes/Chrome/panel"));
    EXPECT_EQ(constant["panel"], false);
    EXPECT_TRUE(constant["controls"].empty());
    EXPECT_EQ(client->Get(surface + "/nodes/Ghost/panel")->status, 404);
}

TEST_F(StudioHttp, RendersProgressivePassesAndTracesAPixel) {
    studio.waitForRefined();
    auto client = studio.client();
    Json preview = body(client->Get("/api/preview"));
    EXPECT_EQ(preview["level"], "refined");
    EXPECT_EQ(preview["done"], true);
    EXPECT_EQ(preview["width"], 64);
    EXPECT_GE(preview["pass"].get<int>(), 2);
    bool evaluated = false;
    for (const Json& node : preview["nodes"]) {
        if (node["name"] == "Blender" && node["surface"] == "Opacity 50 %") {
            evaluated = node["evaluations"].get<int>() > 0 &&
                        node["secondsPerEvaluation"].get<double>() > 0.0;
        }
    }
    EXPECT_TRUE(evaluated) << preview.dump();
    const auto picture = client->Get("/api/preview.png");
    ASSERT_EQ(picture->status, 200);
    EXPECT_EQ(pngSize(picture->body), std::make_pair(64, 16));

    const Json pixel = body(client->Get("/api/pixel?x=32&y=8&sample=1"));
    EXPECT_EQ(pixel["x"], 32);
    EXPECT_EQ(pixel["sample"], 1);
    EXPECT_EQ(pixel["failed"], false);
    EXPECT_EQ(pixel["colour"].size(), 3u);
    ASSERT_FALSE(pixel["evaluations"].empty()) << pixel.dump();
    EXPECT_EQ(pixel["evaluations"][0]["depth"], 0);
    for (const std::string outside : {"/api/pixel?x=64&y=0", "/api/pixel?x=0&y=0&sample=4",
                                      "/api/pixel?x=a&y=0", "/api/pixel?y=0"}) {
        EXPECT_EQ(client->Get(outside)->status, 400) << outside;
    }

    put(*client, "/api/preview", {{"frame", 5}}, 400);
    put(*client, "/api/preview", {{"region", {{"x", 60}, {"y", 0}, {"width", 8}, {"height", 4}}}},
        400);
    const std::uint64_t before = body(client->Get("/api/preview"))["pass"];
    put(*client, "/api/preview", {{"region", {{"x", 8}, {"y", 4}, {"width", 16}, {"height", 8}}}});
    studio.waitForRefined(before);
    preview = body(client->Get("/api/preview"));
    EXPECT_EQ(preview["region"]["x"], 8);
    EXPECT_EQ(pngSize(client->Get("/api/preview.png")->body), std::make_pair(64, 16));
    put(*client, "/api/preview", {{"region", nullptr}});

    const Json messages = body(client->Get("/api/messages"));
    EXPECT_TRUE(messages["messages"].is_array());
    EXPECT_TRUE(messages["failures"].is_array());
}

TEST_F(StudioHttp, AnEditStopsThePassAndTheNextOneShowsIt) {
    auto client = studio.client();
    const std::string panel = surface + "/nodes/Blender/panel";
    // Edits one after another, each landing while the passes of the one before render.
    for (int percent = 10; percent <= 50; percent += 10) {
        put(*client, panel, {{"Diffuse Opacity", percent}});
    }
    studio.waitForRefined();
    const Json preview = body(client->Get("/api/preview"));
    EXPECT_EQ(preview["revision"], 5);
    EXPECT_EQ(preview["level"], "refined");
    EXPECT_NEAR((*controlNamed(body(client->Get(panel)), "Diffuse Opacity"))["value"].get<double>(),
                50.0, 1e-6);
}

TEST_F(StudioHttp, TwoClientsEditOneSceneAndBothHearEveryRevision) {
    std::mutex heardMutex;
    std::string heard;
    auto hasHeard = [&](const std::string& text) {
        const std::lock_guard lock(heardMutex);
        return heard.find(text) != std::string::npos;
    };
    std::atomic<bool> listening{true};
    std::thread listener([&] {
        auto events = studio.client(false);
        events->Get("/api/events?token=" + studio.server().token(), [&](const char* data,
                                                                        std::size_t size) {
            const std::lock_guard lock(heardMutex);
            heard.append(data, size);
            // The last revision, and a pass, which may come after it.
            return listening.load() && (heard.find("data: 4\n") == std::string::npos ||
                                        heard.find("event: pass\n") == std::string::npos);
        });
    });
    for (int wait = 0; wait < 200 && !hasHeard("retry:"); ++wait) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(hasHeard("event: revision\ndata: 0\n"));
    auto edits = [this](const std::string& name) {
        auto client = studio.client();
        for (int index = 0; index < 2; ++index) {
            const auto result =
                client->Post(surface + "/nodes", Json{{"hostKind", "Noise"}, {"name", name}}.dump(),
                             "application/json");
            EXPECT_EQ(result->status, 200);
            EXPECT_EQ(client->Get("/api/preview")->status, 200);
        }
    };
    std::thread first(edits, "First");
    std::thread second(edits, "Second");
    first.join();
    second.join();
    const Json network = body(studio.client()->Get(surface));
    std::vector<std::string> names;
    for (const Json& node : network["nodes"]) {
        names.push_back(node["name"]);
    }
    for (const char* name : {"First", "First 2", "Second", "Second 2"}) {
        EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;
    }
    EXPECT_EQ(network["revision"], 4);
    for (int wait = 0; wait < 200 && !(hasHeard("data: 4\n") && hasHeard("event: pass\n"));
         ++wait) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    listening = false;
    listener.join();
    EXPECT_TRUE(hasHeard("event: revision\ndata: 1\n")) << heard;
    EXPECT_TRUE(hasHeard("event: revision\ndata: 4\n")) << heard;
    EXPECT_TRUE(hasHeard("event: pass\n"));
}

TEST_F(StudioHttp, SavesWhatRenderRendersAndSavesAsOnlyInTheScenesFolder) {
    auto client = studio.client();
    put(*client, surface + "/nodes/Blender/panel", {{"Diffuse Opacity", 80}});
    studio.waitForRefined();
    const auto picture = client->Get("/api/preview.png");
    ASSERT_EQ(picture->status, 200);
    const Json saved = post(*client, "/api/save", Json::object());
    EXPECT_EQ(saved["file"], scratch.scene());

    const std::filesystem::path frames = scratch.folder() / "frames";
    const std::string command = std::string(QUARN_QUARNHOST) + " render '" + scratch.scene() +
                                "' -o '" + frames.string() + "' --threads 2 > /dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    std::filesystem::path rendered;
    for (const auto& entry : std::filesystem::directory_iterator(frames)) {
        rendered = entry.path();
    }
    const std::string previewFile = (scratch.folder() / "preview.png").string();
    std::ofstream(previewFile, std::ios::binary) << picture->body;
    const host::Raster expected = host::readPng(rendered.string());
    const host::Raster shown = host::readPng(previewFile);
    ASSERT_EQ(shown.width(), expected.width());
    ASSERT_EQ(shown.height(), expected.height());
    EXPECT_EQ(shown.pixels(), expected.pixels());

    for (const std::string name : {"../escape.qscn", "sub/inner.qscn", "/tmp/abs.qscn", "scene.txt",
                                   "..qscn", ".hidden.qscn", "", "a\\b.qscn"}) {
        const auto result =
            client->Post("/api/save-as", Json{{"name", name}}.dump(), "application/json");
        EXPECT_EQ(result->status, 400) << name;
    }
    EXPECT_FALSE(std::filesystem::exists(scratch.folder().parent_path() / "escape.qscn"));
    const Json savedAs = post(*client, "/api/save-as", {{"name", "copy.qscn"}});
    EXPECT_EQ(savedAs["file"], (scratch.folder() / "copy.qscn").string());
    EXPECT_TRUE(std::filesystem::exists(scratch.folder() / "copy.qscn"));
    EXPECT_EQ(body(client->Get("/api/scene"))["file"], (scratch.folder() / "copy.qscn").string());
}

TEST(StudioAutosave, AnEditIsKeptBesideTheSceneAndResumedByTheNextStudio) {
    ScratchScene scratch;
    const std::filesystem::path autosave = scratch.folder() / ".blender.qscn.autosave";
    {
        RunningStudio studio(scratch.scene());
        auto client = studio.client();
        EXPECT_EQ(client->Post("/api/resume")->status, 404);
        post(*client, surface + "/nodes", {{"hostKind", "Gradient"}, {"name", "Kept"}});
        EXPECT_TRUE(std::filesystem::exists(autosave));
        EXPECT_EQ(body(client->Get("/api/scene"))["autosave"]["file"], autosave.string());
    }
    // The scene's file is older than the autosave: offered, then taken.
    std::filesystem::last_write_time(scratch.scene(), std::filesystem::last_write_time(autosave) -
                                                          std::chrono::seconds(10));
    {
        RunningStudio studio(scratch.scene());
        auto client = studio.client();
        EXPECT_EQ(body(client->Get("/api/scene"))["autosave"]["newer"], true);
        EXPECT_EQ(body(client->Get(surface))["nodes"].size(), 3u);
        post(*client, "/api/resume", Json::object());
        const Json network = body(client->Get(surface));
        ASSERT_EQ(network["nodes"].size(), 4u);
        EXPECT_EQ(network["nodes"][3]["name"], "Kept");
    }
    // Without autosave nothing is written beside the scene.
    ScratchScene quiet;
    RunningStudio without(quiet.scene(), false);
    auto other = without.client();
    post(*other, surface + "/nodes", {{"hostKind", "Noise"}});
    EXPECT_FALSE(std::filesystem::exists(quiet.folder() / ".blender.qscn.autosave"));
    EXPECT_TRUE(body(other->Get("/api/scene"))["autosave"].is_null());
}

} // namespace

// A node that throws on every evaluation of a pass: the pass ends with the module's message,
// the studio goes on serving, and the edit that mends the network is kept and rendered.
TEST(StudioFaults, AModuleThatFaultsStopsOnlyThePass) {
    ScratchScene scratch;
    const std::string scene = (scratch.folder() / "broken.qscn").string();
    {
        std::ofstream file(scene);
        file << "QSCN 1\n{ Scene\n Name \"Broken\"\n Frames 1 1 1\n FrameSize 8 6\n"
                " { Camera\n  Name \"Camera\"\n  Position 0 5 0\n  Direction 0 -1 0\n }\n"
                " { Light\n  Name \"Sun\"\n  Direction 0 -1 0\n }\n"
                " { Object\n  Name \"Ground\"\n  Shape \"plane\"\n  Size 100 1 100\n"
                "  Surface \"Broken\"\n }\n"
                " { Surface\n  Name \"Broken\"\n"
                "  { Node\n   Name \"Probe\"\n   Server \"TestNode\"\n  }\n"
                "  { Node\n   Name \"One\"\n   Host \"Constant\"\n   Type \"integer\"\n"
                "   Value 1\n  }\n"
                "  Connect \"One\" \"Value\" \"Probe\" \"Fail\"\n"
                "  Connect \"Probe\" \"Colour\" \"Surface\" \"Colour\"\n }\n}\n";
    }
    RunningStudio studio(scene, true, "QuarnTestModule");
    auto client = studio.client();
    studio.waitForRefined();
    const Json failed = body(client->Get("/api/preview"));
    ASSERT_FALSE(failed["failures"].empty()) << failed.dump();
    EXPECT_NE(failed["failures"].dump().find("Probe"), std::string::npos) << failed.dump();
    EXPECT_EQ(client->Get("/api/scene")->status, 200);

    const auto mended = client->Delete("/api/surfaces/Broken/connections?to=Probe&input=Fail");
    ASSERT_TRUE(mended);
    EXPECT_EQ(mended->status, 200) << mended->body;
    studio.waitForRefined();
    const Json preview = body(client->Get("/api/preview"));
    EXPECT_EQ(preview["revision"], 1);
    EXPECT_TRUE(preview["failures"].empty()) << preview.dump();
    std::ifstream autosave(scratch.folder() / ".broken.qscn.autosave");
    const std::string kept((std::istreambuf_iterator<char>(autosave)),
                           std::istreambuf_iterator<char>());
    EXPECT_NE(kept.find("\"Probe\""), std::string::npos);
    EXPECT_EQ(kept.find("\"Fail\""), std::string::npos) << kept;
}

} // namespace quarn::test
