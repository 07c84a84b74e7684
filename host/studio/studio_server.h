// quarnhost studio's web server: a studio session served on 127.0.0.1 to the page built into
// the program and to scripts holding the token (docs/studio.md). Requests are served on a pool
// of threads; the session puts what touches the host on its own thread.
#pragma once

#include <atomic>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>

#include "host/sessions/studio_session.h"

namespace httplib {
class Server;
}

namespace quarn::host::studio {

class EventStream;
class Router;

// The server cannot listen: the port is taken, or the system refused.
class StudioServerError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class StudioServer {
public:
    // Listens on 127.0.0.1:port (0: any free port) with a new token; throws StudioServerError.
    // Serving starts with start().
    StudioServer(StudioSession& session, int port);
    // Stops serving and closes every connection, the event streams too.
    ~StudioServer();
    StudioServer(const StudioServer&) = delete;
    StudioServer& operator=(const StudioServer&) = delete;

    int port() const { return m_port; }
    const std::string& token() const { return m_token; }
    // "http://127.0.0.1:PORT/?token=TOKEN": the address to open.
    std::string address() const;

    // Serves on a thread of its own until stop().
    void start();
    void stop();
    // Serves until stopRequested is set (a signal), then stops. From the calling thread.
    void serveUntil(const std::atomic<bool>& stopRequested);

private:
    void route();

    StudioSession& m_session;
    std::string m_token;
    int m_port = 0;
    std::unique_ptr<EventStream> m_events;
    std::unique_ptr<Router> m_router;
    std::unique_ptr<httplib::Server> m_server;
    std::thread m_thread;
};

} // namespace quarn::host::studio
