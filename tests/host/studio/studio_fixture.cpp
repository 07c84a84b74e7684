#include "tests/host/studio/studio_fixture.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <sstream>

#include "host/scene/directories.h"
#include "tests/support/paths.h"

namespace quarn::test {

namespace {

std::atomic<int> scratchCount{0};

} // namespace

ScratchScene::ScratchScene() {
    m_folder = std::filesystem::temp_directory_path() /
               ("quarn-studio-" + std::to_string(getpid()) + "-" + std::to_string(scratchCount++));
    std::filesystem::remove_all(m_folder);
    std::filesystem::create_directories(m_folder);
    std::ifstream in(std::string(QUARN_EXAMPLES_DIR) + "/guide/material-blender.qscn");
    std::stringstream text;
    text << in.rdbuf();
    std::string scene = text.str();
    const std::string size = "FrameSize 320 80";
    const std::size_t at = scene.find(size);
    if (at != std::string::npos) {
        scene.replace(at, size.size(), "FrameSize 64 16");
    }
    std::ofstream(m_folder / "blender.qscn") << scene;
}

ScratchScene::~ScratchScene() {
    std::error_code ignored;
    std::filesystem::remove_all(m_folder, ignored);
}

RunningStudio::RunningStudio(const std::string& scene, bool autosave, const std::string& moduleName)
    : m_host(std::make_unique<host::Host>()) {
    m_host->setDirectories(host::Directories::temporary());
    const host::LoadedModule& module = m_host->load(moduleFile(moduleName));
    host::StudioOptions options;
    options.scene = scene;
    options.threads = 2;
    options.autosave = autosave;
    m_session = std::make_unique<host::StudioSession>(*m_host, module, options);
    m_server = std::make_unique<host::studio::StudioServer>(*m_session, 0);
    m_server->start();
}

RunningStudio::~RunningStudio() {
    m_server.reset();
    m_session.reset();
    m_host.reset();
}

std::unique_ptr<httplib::Client> RunningStudio::client(bool withToken) const {
    auto client = std::make_unique<httplib::Client>("127.0.0.1", m_server->port());
    client->set_read_timeout(60);
    if (withToken) {
        client->set_default_headers({{"X-Studio-Token", m_server->token()}});
    }
    return client;
}

void RunningStudio::waitForRefined(std::uint64_t afterPass) {
    ASSERT_TRUE(m_session->waitForPass(host::PassLevel::Refined, m_session->scene().revision,
                                       std::chrono::seconds(120), afterPass))
        << "no refined pass of revision " << m_session->scene().revision;
}

} // namespace quarn::test
