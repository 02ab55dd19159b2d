/*
 * Serves the loaded files on the loopback address and blocks while the server runs. The port is
 * bound first, then the handlers are registered, the caller is told the port, and last the accept
 * loop starts. A request must pass the check of host and method before its path is looked up in
 * the map.
 */
#include "tools/sorvel/web/page_server.h"

#include "tools/sorvel/command_line/command_error.h"

#include <httplib.h>

#include <string>

namespace sorvel::cli {
namespace {

constexpr const char* kLoopback = "127.0.0.1";

// Only the names this server answers to: a page elsewhere that points a
// hostname of its own at 127.0.0.1 (DNS rebinding) gets nothing.
bool addressedToUs(const httplib::Request& request, int port) {
    // The port is part of the match: on 8417 "localhost:8417" passes, while "localhost" alone or a
    // missing header does not.
    const std::string host = request.get_header_value("Host");
    const std::string suffix = ":" + std::to_string(port);
    return host == kLoopback + suffix || host == "localhost" + suffix;
}

void refuse(httplib::Response& response, int status, const char* why) {
    response.status = status;
    response.set_content(why, "text/plain; charset=utf-8");
}

} // namespace

void servePage(const PageFiles& files, int port, const std::function<void(int)>& onListening) {
    httplib::Server server;
    // The bind below may overwrite `port`, and the error message must name the one asked for.
    const int asked = port;
    const bool bound = port == 0 ? (port = server.bind_to_any_port(kLoopback)) > 0
                                 : server.bind_to_port(kLoopback, port);
    if (!bound)
        throw CommandError("cannot serve on " + std::string(kLoopback) + ":" +
                           std::to_string(asked) +
                           " (in use? choose another with --port, or --port 0 for any)");

    // `port` is copied after the bind, so a request for port 0 is checked against the real number.
    server.set_pre_routing_handler([port](const httplib::Request& in, httplib::Response& out) {
        if (!addressedToUs(in, port)) {
            refuse(out, 403, "This server answers only to 127.0.0.1 and localhost.\n");
            return httplib::Server::HandlerResponse::Handled;
        }
        if (in.method != "GET" && in.method != "HEAD") {
            out.set_header("Allow", "GET, HEAD");
            refuse(out, 405, "The page is read only.\n");
            return httplib::Server::HandlerResponse::Handled;
        }
        return httplib::Server::HandlerResponse::Unhandled;
    });
    // The request path is only a key into the map and never becomes a file name on disk.
    server.Get(".*", [&files](const httplib::Request& in, httplib::Response& out) {
        const auto file = files.find(in.path);
        if (file == files.end()) {
            refuse(out, 404, "Not one of the page's files.\n");
            return;
        }
        out.set_header("Cache-Control", "no-cache");
        out.set_header("X-Content-Type-Options", "nosniff");
        out.set_content(file->second.bytes, file->second.contentType);
    });
    // The socket is already bound, so a browser started by this callback can connect; its request
    // waits until the callback returns.
    onListening(port);
    if (!server.listen_after_bind())
        throw CommandError("the server stopped unexpectedly");
}

} // namespace sorvel::cli
