#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace lumora::test {

// Header fields in the order given; a name may repeat (several Set-Cookie lines).
using HeaderList = std::vector<std::pair<std::string, std::string>>;

// One request as the server received it.
struct RecordedRequest {
    std::string method;
    std::string target;  // the request target as sent: path and query (a full URL via a proxy)
    std::string path;    // the decoded path, without the query
    HeaderList headers;  // grouped by name; the values of one name keep their order
    std::string body;

    bool hasHeader(std::string_view name) const;
    // The first value of the named field (any letter case); empty when there is none.
    std::string header(std::string_view name) const;
    std::vector<std::string> headerValues(std::string_view name) const;
};

// How the server treats a request it answers with a Reply.
enum class ReplyMode {
    Normal,        // status, headers and body
    NeverAnswer,   // hold the request until the server stops
    CloseMidBody,  // announce `announcedLength` bytes, send `body`, then drop the connection
};

struct Reply {
    int status = 200;
    std::string body;
    HeaderList headers;  // "Content-Type" here replaces the default "text/plain; charset=utf-8"
    ReplyMode mode = ReplyMode::Normal;
    std::size_t announcedLength = 0;

    static Reply text(int status, std::string body, HeaderList headers = {});
    static Reply redirect(std::string location, int status = 302);
    static Reply neverAnswer();
    static Reply closeMidBody(std::string sentPart, std::size_t announcedLength);
};

// An HTTP/1.1 server on 127.0.0.1 at a port of the system's choosing, serving from its own
// threads inside the test process. It records every request and answers each path with the
// reply set for it; paths without one get 404. Stopping (or destroying) the server is prompt,
// also while requests are held by NeverAnswer.
class RecordingServer {
  public:
    using Handler = std::function<Reply(const RecordedRequest&)>;

    RecordingServer();
    ~RecordingServer();
    RecordingServer(const RecordingServer&) = delete;
    RecordingServer& operator=(const RecordingServer&) = delete;

    int port() const;
    // "http://127.0.0.1:<port>" followed by `target` (path and query, "/" by default).
    std::string url(std::string_view target = "/") const;

    // Replies for a path (exact match on the decoded path, query ignored). A later call for the
    // same path replaces the earlier one.
    void answer(const std::string& path, int status, std::string body, HeaderList headers = {});
    void answer(const std::string& path, Reply reply);
    void handle(const std::string& path, Handler handler);
    // Replies for every path without its own.
    void handleOthers(Handler handler);

    std::vector<RecordedRequest> requests() const;
    std::size_t requestCount() const;
    // The latest request; a default (empty) one when none came.
    RecordedRequest lastRequest() const;
    void clearRequests();

    // Releases held requests and stops serving; the port is closed afterwards. Idempotent.
    void stop();

  private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace lumora::test
