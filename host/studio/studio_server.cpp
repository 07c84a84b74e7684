#include "host/studio/studio_server.h"

#include <httplib.h>
#include <sys/socket.h>

#include <cerrno>
#include <chrono>
#include <cstring>

#include "host/sessions/session_errors.h"
#include "host/studio/access_token.h"
#include "host/studio/event_stream.h"
#include "host/studio/page_files.h"
#include "host/studio/request_guard.h"
#include "host/studio/router.h"
#include "host/studio/studio_json.h"
#include "host/studio/studio_routes.h"

namespace quarn::host::studio {

namespace {

// Where the page's own files are served, below the token.
constexpr const char* pageFolder = "page";

constexpr std::size_t bodyLimit = 1 << 20;
// Open event streams and requests at once: a few tabs, each with its stream and its fetches.
constexpr std::size_t serverThreads = 16;
// How long an event stream waits for an event before it looks again whether it should end.
constexpr auto eventWait = std::chrono::milliseconds(250);
// A comment now and then: a stream whose page has gone is noticed when the write fails.
constexpr int quietWaitsBeforeComment = 20;

const char* eventName(StudioEvent::Kind kind) {
    switch (kind) {
    case StudioEvent::Kind::Revision:
        return "revision";
    case StudioEvent::Kind::Pass:
        return "pass";
    case StudioEvent::Kind::Message:
        return "message";
    }
    return "message";
}

std::string contentTypeOf(const std::string& name) {
    const std::string extension = name.substr(name.find_last_of('.') + 1);
    if (extension == "html") {
        return "text/html; charset=utf-8";
    }
    if (extension == "js" || extension == "mjs") {
        return "text/javascript; charset=utf-8";
    }
    if (extension == "css") {
        return "text/css; charset=utf-8";
    }
    if (extension == "svg") {
        return "image/svg+xml";
    }
    if (extension == "png") {
        return "image/png";
    }
    if (extension == "json") {
        return "application/json";
    }
    if (extension == "ico") {
        return "image/x-icon";
    }
    return "application/octet-stream";
}

// The page's index with the token written into its studio-token meta element (one is added
// after <head> when the page has none), and a base address that carries the token in the path
// of every file the page names: a script's imports and a style sheet's pictures cannot add it
// to their requests.
std::string withToken(std::string page, const std::string& token) {
    const std::string empty = "<meta name=\"studio-token\" content=\"\">";
    const std::string filled = "<meta name=\"studio-token\" content=\"" + token + "\">" +
                               "<base href=\"/" + std::string(pageFolder) + "/" + token + "/\">";
    const std::size_t at = page.find(empty);
    if (at != std::string::npos) {
        return page.replace(at, empty.size(), filled);
    }
    const std::size_t head = page.find("<head>");
    if (head != std::string::npos) {
        return page.insert(head + 6, filled);
    }
    return filled + page;
}

void answerWith(httplib::Response& response, const RouteAnswer& answer) {
    response.status = answer.status;
    response.set_content(answer.body, answer.contentType);
}

} // namespace

StudioServer::StudioServer(StudioSession& session, int port)
    : m_session(session), m_token(newAccessToken()), m_events(std::make_unique<EventStream>()),
      m_router(std::make_unique<Router>(studioRoutes(session))),
      m_server(std::make_unique<httplib::Server>()) {
    // Only SO_REUSEADDR: the library's default also sets SO_REUSEPORT, with which a second
    // studio on the same port would share it rather than be refused.
    m_server->set_socket_options([](socket_t listening) {
        int yes = 1;
        setsockopt(listening, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    });
    m_server->new_task_queue = [] {
        return new httplib::ThreadPool(serverThreads);
    };
    m_server->set_payload_max_length(bodyLimit);
    m_server->set_keep_alive_timeout(2);
    m_server->set_read_timeout(5);
    m_server->set_write_timeout(5);
    m_server->set_error_handler([](const httplib::Request&, httplib::Response& response) {
        if (!response.body.empty()) {
            return;
        }
        const std::string text =
            response.status == 413
                ? "the body is over " + std::to_string(bodyLimit) + " bytes"
                : "the request cannot be taken (" + std::to_string(response.status) + ")";
        answerWith(response, errorAnswer(response.status, text));
    });
    route();
    if (port == 0) {
        m_port = m_server->bind_to_any_port("127.0.0.1");
        if (m_port < 0) {
            throw StudioServerError("cannot listen on 127.0.0.1: " +
                                    std::string(std::strerror(errno)));
        }
    } else {
        errno = 0;
        if (!m_server->bind_to_port("127.0.0.1", port)) {
            const int error = errno;
            throw StudioServerError("cannot listen on 127.0.0.1:" + std::to_string(port) + ": " +
                                    (error == EADDRINUSE ? std::string("the port is in use")
                                     : error != 0        ? std::string(std::strerror(error))
                                                         : std::string("the system refused")));
        }
        m_port = port;
    }
    m_session.setListener([events = m_events.get()](const StudioEvent& event) {
        events->publish(eventName(event.kind), eventData(event));
    });
}

StudioServer::~StudioServer() {
    stop();
    m_session.setListener({});
}

std::string StudioServer::address() const {
    return "http://127.0.0.1:" + std::to_string(m_port) + "/?token=" + m_token;
}

void StudioServer::start() {
    if (m_thread.joinable()) {
        return;
    }
    m_thread = std::thread([this] { m_server->listen_after_bind(); });
    // Until the server runs, a stop would not reach it: the caller may stop at once.
    for (int wait = 0; wait < 5000 && !m_server->is_running(); ++wait) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

void StudioServer::stop() {
    m_events->close();
    m_server->stop();
    if (m_thread.joinable()) {
        m_thread.join();
    }
}

void StudioServer::serveUntil(const std::atomic<bool>& stopRequested) {
    start();
    while (!stopRequested.load()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    stop();
}

void StudioServer::route() {
    const httplib::Server::Handler handle = [this](const httplib::Request& request,
                                                   httplib::Response& response) {
        response.set_header("Cache-Control", "no-store");
        response.set_header("X-Content-Type-Options", "nosniff");
        // The token travels in the page's address: it never leaves in a Referer.
        response.set_header("Referrer-Policy", "no-referrer");
        std::vector<std::string> segments;
        const std::string path = request.target.substr(0, request.target.find('?'));
        if (!pathSegments(path, segments)) {
            answerWith(response, errorAnswer(400, "the path does not decode"));
            return;
        }
        // The index at the root, its files under page/TOKEN/ (the token in their path), the
        // routes under api/.
        const bool index =
            segments.empty() || (segments.size() == 1 && segments[0] == "index.html");
        const bool pageFile = segments.size() == 3 && segments[0] == pageFolder;
        RequestSource source;
        source.host = request.get_header_value("Host");
        source.origin = request.get_header_value("Origin");
        if (pageFile) {
            source.token = segments[1];
        } else {
            source.token = request.has_header("X-Studio-Token")
                               ? request.get_header_value("X-Studio-Token")
                               : request.get_param_value("token");
        }
        if (const auto why = refusal(source, m_port, m_token)) {
            answerWith(response, errorAnswer(403, *why));
            return;
        }
        if (index || pageFile) {
            if (request.method != "GET" && request.method != "HEAD") {
                answerWith(response, errorAnswer(405, "the page's files are only read"));
                return;
            }
            const std::string name = index ? "index.html" : segments[2];
            for (const PageFile& file : pageFiles()) {
                if (name == file.name) {
                    std::string bytes(reinterpret_cast<const char*>(file.bytes), file.size);
                    if (index) {
                        bytes = withToken(std::move(bytes), m_token);
                    }
                    response.set_content(bytes, contentTypeOf(name));
                    return;
                }
            }
            answerWith(response, errorAnswer(404, "the page has no file \"" + name + "\""));
            return;
        }
        RouteRequest routed;
        for (const auto& [key, value] : request.params) {
            routed.query.emplace(key, value);
        }
        routed.body = request.body;
        RouteAnswer answer;
        try {
            answer = m_router->dispatch(request.method, segments, std::move(routed));
        } catch (const StudioNotFound& missing) {
            answer = errorAnswer(404, missing.what());
        } catch (const std::invalid_argument& refused) {
            answer = errorAnswer(400, refused.what());
        } catch (const nlohmann::json::exception& refused) {
            answer = errorAnswer(400, refused.what());
        } catch (const std::exception& failure) {
            answer = errorAnswer(500, std::string("the studio failed: ") + failure.what());
        }
        if (!answer.events) {
            answerWith(response, answer);
            return;
        }
        EventStream* events = m_events.get();
        auto position = std::make_shared<std::uint64_t>(events->end());
        auto first = std::make_shared<std::string>(
            "retry: 1000\nevent: revision\ndata: " + std::to_string(m_session.scene().revision) +
            "\n\n");
        auto quiet = std::make_shared<int>(0);
        response.set_chunked_content_provider(
            "text/event-stream",
            [events, position, first, quiet](std::size_t, httplib::DataSink& sink) {
                std::string text;
                if (!first->empty()) {
                    text.swap(*first);
                } else {
                    text = events->next(*position, eventWait);
                }
                if (events->closed()) {
                    sink.done();
                    return true;
                }
                if (text.empty()) {
                    if (++*quiet < quietWaitsBeforeComment) {
                        return true;
                    }
                    text = ": still here\n\n";
                }
                *quiet = 0;
                return sink.write(text.data(), text.size());
            });
    };
    m_server->Get(".*", handle);
    m_server->Post(".*", handle);
    m_server->Put(".*", handle);
    m_server->Delete(".*", handle);
    m_server->Patch(".*", handle);
    m_server->Options(".*", handle);
}

} // namespace quarn::host::studio
