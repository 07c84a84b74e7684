// A studio on a small copy of the Material Blender guide scene in a scratch folder, served in
// this process, and clients that speak to it as the page does.
#pragma once

#include <httplib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "host/run/host.h"
#include "host/sessions/studio_session.h"
#include "host/studio/studio_server.h"

namespace quarn::test {

// A scratch folder holding the guide's Material Blender scene at 64 × 16 pixels; removed when
// it goes.
class ScratchScene {
public:
    ScratchScene();
    ~ScratchScene();
    ScratchScene(const ScratchScene&) = delete;
    ScratchScene& operator=(const ScratchScene&) = delete;

    const std::filesystem::path& folder() const { return m_folder; }
    std::string scene() const { return (m_folder / "blender.qscn").string(); }

private:
    std::filesystem::path m_folder;
};

class RunningStudio {
public:
    // module: the name of a module file of the build (QuarnTools-windows, QuarnTestModule).
    explicit RunningStudio(const std::string& scene, bool autosave = true,
                           const std::string& module = "QuarnTools-windows");
    ~RunningStudio();

    host::StudioSession& session() { return *m_session; }
    host::studio::StudioServer& server() { return *m_server; }
    // A client with the token in its headers (or none).
    std::unique_ptr<httplib::Client> client(bool withToken = true) const;
    // Waits for a refined pass of the current revision started after pass afterPass; fails the
    // test on a timeout.
    void waitForRefined(std::uint64_t afterPass = 0);

private:
    std::unique_ptr<host::Host> m_host;
    std::unique_ptr<host::StudioSession> m_session;
    std::unique_ptr<host::studio::StudioServer> m_server;
};

} // namespace quarn::test
