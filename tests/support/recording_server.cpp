/*
 * RecordingServer on top of httplib::Server. Every method is routed to State::serve, which records
 * the request under the mutex and picks the handler for the exact decoded path, else the others
 * handler, else a 404. It runs that handler unlocked and then shapes the response by ReplyMode.
 * The State is shared between test code and httplib's worker threads. The mutex guards routes and
 * requests, and the stopping flag with its condition variable releases NeverAnswer requests. The
 * constructor returns only once the server runs, because stop() relies on that.
 */
#include "support/recording_server.h"

#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace lumora::test {
namespace {

// ASCII letter case is ignored; the four-iterator std::equal also requires equal lengths.
bool sameName(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        const auto lower = [](char c) {
            return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
        };
        return lower(x) == lower(y);
    });
}

// httplib files the peer's and its own address among the request headers; the client sent none
// of these.
bool isServerNote(const std::string& name) {
    return name == "REMOTE_ADDR" || name == "REMOTE_PORT" || name == "LOCAL_ADDR" ||
           name == "LOCAL_PORT";
}

RecordedRequest recordOf(const httplib::Request& request) {
    RecordedRequest recorded;
    recorded.method = request.method;
    recorded.target = request.target;
    recorded.path = request.path;
    recorded.body = request.body;
    // httplib keeps headers in a multimap, so values of one name come out together and in the
    // order they were received.
    for (const auto& [name, value] : request.headers) {
        if (!isServerNote(name)) {
            recorded.headers.emplace_back(name, value);
        }
    }
    return recorded;
}

}  // namespace

bool RecordedRequest::hasHeader(std::string_view name) const {
    return std::any_of(headers.begin(), headers.end(),
                       [&](const auto& field) { return sameName(field.first, name); });
}

std::string RecordedRequest::header(std::string_view name) const {
    for (const auto& [fieldName, value] : headers) {
        if (sameName(fieldName, name)) {
            return value;
        }
    }
    // An empty result can also be a header sent with an empty value; hasHeader tells the two
    // apart.
    return {};
}

std::vector<std::string> RecordedRequest::headerValues(std::string_view name) const {
    std::vector<std::string> values;
    for (const auto& [fieldName, value] : headers) {
        if (sameName(fieldName, name)) {
            values.push_back(value);
        }
    }
    return values;
}

Reply Reply::text(int status, std::string body, HeaderList headers) {
    Reply reply;
    reply.status = status;
    reply.body = std::move(body);
    reply.headers = std::move(headers);
    return reply;
}

Reply Reply::redirect(std::string location, int status) {
    // Empty body with only a Location header; the status defaults to 302.
    return text(status, {}, {{"Location", std::move(location)}});
}

Reply Reply::neverAnswer() {
    Reply reply;
    reply.mode = ReplyMode::NeverAnswer;
    return reply;
}

Reply Reply::closeMidBody(std::string sentPart, std::size_t announcedLength) {
    Reply reply;
    reply.body = std::move(sentPart);
    reply.mode = ReplyMode::CloseMidBody;
    reply.announcedLength = announcedLength;
    return reply;
}

struct RecordingServer::State {
    httplib::Server server;
    std::thread thread;
    std::atomic<bool> listenEnded{false};
    int port = 0;

    mutable std::mutex mutex;
    std::condition_variable released;
    bool stopping = false;
    std::map<std::string, Handler, std::less<>> routes;
    Handler others;
    std::vector<RecordedRequest> requests;

    void serve(const httplib::Request& request, httplib::Response& response);
};

void RecordingServer::State::serve(const httplib::Request& request, httplib::Response& response) {
    RecordedRequest recorded = recordOf(request);
    Handler handler;
    {
        std::lock_guard lock(mutex);
        // Recorded before a handler is chosen, so 404s and held requests count too.
        requests.push_back(recorded);
        const auto route = routes.find(recorded.path);
        // The handler is copied under the lock, so a handle() call that replaces it meanwhile does
        // not affect this request.
        handler = route != routes.end() ? route->second : others;
    }
    // The handler is test code: it runs unlocked so it may call back into the server.
    Reply reply = handler ? handler(recorded) : Reply::text(404, "not found");

    if (reply.mode == ReplyMode::NeverAnswer) {
        std::unique_lock lock(mutex);
        // Waits only for stop(); the flag is checked under the same mutex that stop() sets it
        // under, so the wake-up cannot be missed.
        released.wait(lock, [this] { return stopping; });
        response.status = 503;  // the client has normally given up by now
        return;
    }

    response.status = reply.status;
    std::string contentType = "text/plain; charset=utf-8";
    for (auto& [name, value] : reply.headers) {
        // The content type is taken out because httplib sets it separately with the body; if it
        // repeats, the last one wins.
        if (sameName(name, "Content-Type")) {
            contentType = value;
        } else {
            // Every other header is passed on, repeats included.
            response.headers.emplace(name, value);
        }
    }

    if (reply.mode == ReplyMode::CloseMidBody) {
        // Returning false from the provider makes httplib abandon the response and close the
        // connection, short of the announced length.
        response.set_content_provider(
            reply.announcedLength, contentType,
            [sent = std::move(reply.body)](std::size_t offset, std::size_t,
                                           httplib::DataSink& sink) {
                if (offset == 0 && !sent.empty()) {
                    return sink.write(sent.data(), sent.size());
                }
                return false;
            });
        return;
    }
    response.set_content(reply.body, contentType);
}

RecordingServer::RecordingServer() : state_(std::make_unique<State>()) {
    State& state = *state_;
    const auto serve = [&state](const httplib::Request& request, httplib::Response& response) {
        state.serve(request, response);
    };
    // HEAD goes to the GET handlers.
    state.server.Get(".*", serve);
    state.server.Post(".*", serve);
    state.server.Put(".*", serve);
    state.server.Patch(".*", serve);
    state.server.Delete(".*", serve);
    state.server.Options(".*", serve);
    // Short idle waits keep stop() prompt when a client leaves a connection open.
    state.server.set_keep_alive_timeout(1);
    // A client that stalls mid-request is dropped after 5 s.
    state.server.set_read_timeout(5);

    // A result of 0 or below means no loopback port could be bound.
    state.port = state.server.bind_to_any_port("127.0.0.1");
    if (state.port <= 0) {
        throw std::runtime_error("recording server: no loopback port to bind");
    }
    state.thread = std::thread([&state] {
        state.server.listen_after_bind();
        // Lets the wait below end at once if listening failed instead of running.
        state.listenEnded = true;
    });
    // httplib's stop() does nothing until the server runs, so wait for that before returning.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!state.server.is_running() && !state.listenEnded &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (!state.server.is_running()) {
        // The destructor does not run when the constructor throws, so the thread is joined here;
        // destroying a joinable std::thread would call std::terminate.
        stop();
        throw std::runtime_error("recording server: did not start listening");
    }
}

RecordingServer::~RecordingServer() {
    stop();
}

void RecordingServer::stop() {
    State& state = *state_;
    {
        std::lock_guard lock(state.mutex);
        // Set under the mutex so a NeverAnswer handler cannot check the flag and start waiting
        // just after the notify.
        state.stopping = true;
    }
    // Held handlers are released before the listener is stopped and its thread joined.
    state.released.notify_all();
    state.server.stop();
    // A second stop, such as the destructor after a failed start or an explicit stop, skips the
    // join.
    if (state.thread.joinable()) {
        state.thread.join();
    }
}

int RecordingServer::port() const {
    return state_->port;
}

std::string RecordingServer::url(std::string_view target) const {
    return "http://127.0.0.1:" + std::to_string(state_->port) + std::string(target);
}

void RecordingServer::answer(const std::string& path, int status, std::string body,
                             HeaderList headers) {
    answer(path, Reply::text(status, std::move(body), std::move(headers)));
}

void RecordingServer::answer(const std::string& path, Reply reply) {
    // The reply is kept in the handler and copied out for each request.
    handle(path, [reply = std::move(reply)](const RecordedRequest&) { return reply; });
}

void RecordingServer::handle(const std::string& path, Handler handler) {
    std::lock_guard lock(state_->mutex);
    // operator[] replaces any earlier handler for the same path.
    state_->routes[path] = std::move(handler);
}

void RecordingServer::handleOthers(Handler handler) {
    std::lock_guard lock(state_->mutex);
    state_->others = std::move(handler);
}

std::vector<RecordedRequest> RecordingServer::requests() const {
    std::lock_guard lock(state_->mutex);
    // Returns a copy, so callers can iterate while worker threads keep recording.
    return state_->requests;
}

std::size_t RecordingServer::requestCount() const {
    std::lock_guard lock(state_->mutex);
    return state_->requests.size();
}

RecordedRequest RecordingServer::lastRequest() const {
    std::lock_guard lock(state_->mutex);
    return state_->requests.empty() ? RecordedRequest{} : state_->requests.back();
}

void RecordingServer::clearRequests() {
    std::lock_guard lock(state_->mutex);
    state_->requests.clear();
}

}  // namespace lumora::test
