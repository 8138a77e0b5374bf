#include "engine/engine_server.h"

#include <httplib.h>

#include <functional>

#include "engine/access_tokens.h"
#include "engine/kind_answers.h"
#include "engine/rate_limiter.h"
#include "engine/request_image.h"
#include "engine/table_jobs.h"

namespace lumora::engine {
namespace {

constexpr const char* kJsonType = "application/json;charset=utf-8";
constexpr const char* kWorkbookType =
    "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet";
constexpr std::string_view kWorkbookPath = "/table_result/";
constexpr ServiceError kUnsupportedMethod{3, "Unsupported openapi method"};

void answerJson(httplib::Response& res, const Json& answer) {
    res.set_content(answer.dump(), kJsonType);
}

// A POST handler given the whole body. The body is read here rather than by the library, whose
// own reading refuses form bodies above a few kilobytes.
using BodyHandler =
    std::function<void(const httplib::Request&, const std::string& body, httplib::Response&)>;

void postWithBody(httplib::Server& server, std::string_view path, BodyHandler handler) {
    server.Post(std::string(path),
                [handler = std::move(handler)](const httplib::Request& req, httplib::Response& res,
                                               const httplib::ContentReader& reader) {
                    std::string body;
                    bool tooLarge = false;
                    // Returning false from the reader stops reading once the body would pass
                    // kMaxRequestBytes. A body of exactly that size is still accepted, and an
                    // oversized one gets the image-size error without reaching the handler.
                    reader([&](const char* data, std::size_t length) {
                        tooLarge = body.size() + length > kMaxRequestBytes;
                        if (!tooLarge) {
                            body.append(data, length);
                        }
                        return !tooLarge;
                    });
                    if (tooLarge) {
                        answerJson(res, errorAnswer(errors::kImageSize));
                        return;
                    }
                    handler(req, body, res);
                });
}

// The query of a request as form fields (the token travels there, never in the body).
FormFields queryOf(const httplib::Request& req) {
    // Everything after the first '?' of the raw target is parsed, and a target without one gives
    // no fields.
    const std::size_t mark = req.target.find('?');
    return FormFields(mark == std::string::npos ? std::string_view()
                                                : std::string_view(req.target).substr(mark + 1));
}

Json tableStatusAnswer(const std::string& id, const TableJobs::Status& status,
                       const std::string& workbookUrl) {
    struct Shown {
        int code;
        const char* message;
        int percent;
    };
    // Failed never reaches here because answerTableResult answers it first, so the last branch
    // stands for Finished. Only in that state does result_data carry the workbook URL.
    const Shown shown = status.state == TableJobs::State::Waiting   ? Shown{1, "未开始", 0}
                        : status.state == TableJobs::State::Running ? Shown{2, "进行中", 50}
                                                                    : Shown{3, "已完成", 100};
    Json result{{"result_data", status.state == TableJobs::State::Finished ? workbookUrl : ""},
                {"ret_msg", shown.message},
                {"request_id", id},
                {"percent", shown.percent},
                {"ret_code", shown.code}};
    return Json{{"result", std::move(result)}, {"log_id", newLogId()}};
}

}  // namespace

struct EngineServer::Impl {
    // The port stays -1 until bind succeeds, and answerTableResult builds workbook URLs from it.
    Impl(TextRecognizer& recognizer, ServerSettings settings)
        : recognizer(recognizer),
          tokens(settings.apiKey, settings.secretKey, settings.tokenLifetime),
          apiRate(settings.requestsPerSecond, std::chrono::seconds(1)),
          demoRate(settings.demoRequestsPerMinute, std::chrono::minutes(1)),
          tables(recognizer, settings.scratchFolder),
          httpThreads(settings.httpThreads) {}

    void route();
    void answerToken(const httplib::Request& req, const std::string& body, httplib::Response& res);
    // The token and the rate of a REST request; the error that refuses it, if any.
    std::optional<ServiceError> admitApiRequest(const httplib::Request& req);
    Json recognize(RecognitionKind kind, const FormFields& fields, std::string_view urlField);
    void answerRest(const httplib::Request& req, const std::string& body, httplib::Response& res,
                    RecognitionKind kind);
    void answerDemo(const httplib::Request& req, const std::string& body, httplib::Response& res);
    void answerTableRequest(const httplib::Request& req, const std::string& body,
                            httplib::Response& res);
    void answerTableResult(const httplib::Request& req, const std::string& body,
                           httplib::Response& res);
    void answerWorkbook(const httplib::Request& req, httplib::Response& res);

    TextRecognizer& recognizer;
    AccessTokens tokens;
    RateLimiter apiRate;
    RateLimiter demoRate;
    TableJobs tables;
    int httpThreads;
    int port = -1;
    httplib::Server server;
};

void EngineServer::Impl::route() {
    // Requests are handled on a pool of httpThreads threads, which the library builds through this
    // factory.
    server.new_task_queue = [threads = httpThreads] {
        return new httplib::ThreadPool(static_cast<std::size_t>(threads));
    };
    // Bodies declared larger than the limit are refused by the library with 413, which the error
    // handler below turns into the image-size answer. postWithBody applies the same limit to the
    // bytes actually read.
    server.set_payload_max_length(kMaxRequestBytes);
    server.set_keep_alive_timeout(2);

    // A GET token request carries its fields only in the query, so the handler gets an empty body.
    server.Get(
        std::string(service::kTokenPath),
        [this](const httplib::Request& req, httplib::Response& res) { answerToken(req, {}, res); });
    // Wraps a member function as a BodyHandler bound to this Impl.
    auto bind = [this](auto member) {
        return [this, member](const httplib::Request& req, const std::string& body,
                              httplib::Response& res) { (this->*member)(req, body, res); };
    };
    postWithBody(server, service::kTokenPath, bind(&Impl::answerToken));
    postWithBody(server, service::kDemoPath, bind(&Impl::answerDemo));
    postWithBody(server, service::kTableRequestPath, bind(&Impl::answerTableRequest));
    postWithBody(server, service::kTableResultPath, bind(&Impl::answerTableResult));
    for (const std::string_view path :
         {service::kGeneralBasicPath, service::kAccurateBasicPath, service::kHandwritingPath,
          service::kIdCardPath, service::kBankCardPath, service::kBusinessLicensePath}) {
        const RecognitionKind kind = *kindForPath(path);
        postWithBody(server, path,
                     [this, kind](const httplib::Request& req, const std::string& body,
                                  httplib::Response& res) { answerRest(req, body, res, kind); });
    }
    // The capture is the job id, made of lower-case hex and underscores, and answerWorkbook reads
    // it from matches[1].
    server.Get(
        std::string(kWorkbookPath) + R"(([0-9a-f_]+)\.xlsx)",
        [this](const httplib::Request& req, httplib::Response& res) { answerWorkbook(req, res); });
    // Whatever fails outside a handler's own checks still gets an answer of the cloud's shape.
    server.set_error_handler([](const httplib::Request&, httplib::Response& res) {
        if (res.status == 413) {
            answerJson(res, errorAnswer(errors::kImageSize));
        } else if (res.status == 404) {
            answerJson(res, errorAnswer(kUnsupportedMethod));
        } else if (res.body.empty()) {
            answerJson(res, errorAnswer(errors::kInternal));
        }
    });
    server.set_exception_handler(
        [](const httplib::Request&, httplib::Response& res, std::exception_ptr) {
            // Any exception escaping a handler becomes status 500 with the internal-error answer.
            res.status = 500;
            answerJson(res, errorAnswer(errors::kInternal));
        });
}

void EngineServer::Impl::answerToken(const httplib::Request& req, const std::string& body,
                                     httplib::Response& res) {
    FormFields fields = queryOf(req);
    // A POST uses the query when it already names grant_type, and otherwise the form body; the two
    // are never merged.
    if (req.method == "POST" && !fields.has("grant_type")) {
        fields = FormFields(body);
    }
    // The grant is checked before the client. An unsupported grant keeps the default status, while
    // an unknown client gets 401.
    if (fields.value("grant_type") != "client_credentials") {
        answerJson(res, unsupportedGrantAnswer());
        return;
    }
    if (!tokens.acceptsClient(fields.value("client_id"), fields.value("client_secret"))) {
        res.status = 401;
        answerJson(res, unknownClientAnswer());
        return;
    }
    answerJson(res, tokenAnswer(tokens.issue(), tokens.lifetime().count()));
}

std::optional<ServiceError> EngineServer::Impl::admitApiRequest(const httplib::Request& req) {
    // The token is checked before the rate, so requests with a bad token do not use up the
    // per-second allowance.
    if (!tokens.isValid(queryOf(req).value("access_token"))) {
        return errors::kTokenInvalid;
    }
    if (!apiRate.admit()) {
        return errors::kRateLimit;
    }
    return std::nullopt;
}

Json EngineServer::Impl::recognize(RecognitionKind kind, const FormFields& fields,
                                   std::string_view urlField) {
    const RequestImage image = requestImage(fields, urlField);
    if (image.error) {
        return errorAnswer(*image.error);
    }
    const Recognition recognition = recognizer.recognizeLines(image.bytes);
    if (const std::optional<ServiceError> error = pictureError(recognition.problem)) {
        return errorAnswer(*error);
    }
    // Direction detection is requested only by the exact value "true".
    return kindAnswer(kind, recognition.lines, fields.value("detect_direction") == "true");
}

void EngineServer::Impl::answerRest(const httplib::Request& req, const std::string& body,
                                    httplib::Response& res, RecognitionKind kind) {
    if (const std::optional<ServiceError> refused = admitApiRequest(req)) {
        answerJson(res, errorAnswer(*refused));
        return;
    }
    // The picture's URL field is "url" here and "image_url" for the demo page, which shares
    // recognize.
    answerJson(res, recognize(kind, FormFields(body), "url"));
}

void EngineServer::Impl::answerDemo(const httplib::Request&, const std::string& body,
                                    httplib::Response& res) {
    // The demo limit is taken before the type is read, so a request with an unknown type still
    // counts against it.
    if (!demoRate.admit()) {
        answerJson(res, demoThrottled());
        return;
    }
    const FormFields fields(body);
    const std::optional<RecognitionKind> kind = kindForDemoType(fields.value("type"));
    if (!kind) {
        answerJson(res, demoWrapped(errorAnswer(errors::kInvalidParameter)));
        return;
    }
    answerJson(res, demoWrapped(recognize(*kind, fields, "image_url")));
}

void EngineServer::Impl::answerTableRequest(const httplib::Request& req, const std::string& body,
                                            httplib::Response& res) {
    if (const std::optional<ServiceError> refused = admitApiRequest(req)) {
        answerJson(res, errorAnswer(*refused));
        return;
    }
    RequestImage image = requestImage(FormFields(body), "url");
    if (image.error) {
        answerJson(res, errorAnswer(*image.error));
        return;
    }
    const std::string id = tables.submit(std::move(image.bytes));
    // The job id is answered at once, as the only element of the result array, and its progress is
    // polled through answerTableResult.
    answerJson(res,
               Json{{"result", Json::array({Json{{"request_id", id}}})}, {"log_id", newLogId()}});
}

void EngineServer::Impl::answerTableResult(const httplib::Request& req, const std::string& body,
                                           httplib::Response& res) {
    if (const std::optional<ServiceError> refused = admitApiRequest(req)) {
        answerJson(res, errorAnswer(*refused));
        return;
    }
    const std::string id = FormFields(body).value("request_id");
    const std::optional<TableJobs::Status> status = tables.status(id);
    if (!status) {
        answerJson(res, errorAnswer(errors::kInvalidParameter));
        return;
    }
    if (status->state == TableJobs::State::Failed) {
        // A failed job reports its picture problem as the matching error, or the internal error
        // when pictureError maps it to nothing.
        answerJson(res, errorAnswer(pictureError(status->problem).value_or(errors::kInternal)));
        return;
    }
    // The URL points back at this server's own workbook route, using the port that bind stored.
    const std::string workbookUrl =
        "http://127.0.0.1:" + std::to_string(port) + std::string(kWorkbookPath) + id + ".xlsx";
    answerJson(res, tableStatusAnswer(id, *status, workbookUrl));
}

void EngineServer::Impl::answerWorkbook(const httplib::Request& req, httplib::Response& res) {
    const std::optional<std::string> workbook = tables.workbook(req.matches[1]);
    if (!workbook) {
        // An id with no workbook gets status 404 and no workbook content.
        res.status = 404;
        return;
    }
    res.set_content(*workbook, kWorkbookType);
}

EngineServer::EngineServer(TextRecognizer& recognizer, ServerSettings settings)
    : impl_(std::make_unique<Impl>(recognizer, std::move(settings))) {
    // Routes are installed at construction, so they are in place before bind and serve.
    impl_->route();
}

EngineServer::~EngineServer() {
    stop();
}

int EngineServer::bind(int port) {
    if (port == 0) {
        // Port 0 lets the library pick a free port and return it. A given port is returned itself
        // on success or as -1 on failure.
        impl_->port = impl_->server.bind_to_any_port("127.0.0.1");
    } else {
        impl_->port = impl_->server.bind_to_port("127.0.0.1", port) ? port : -1;
    }
    return impl_->port;
}

std::string EngineServer::baseUrl() const {
    // Built from the stored port, so it is meaningful only once bind has succeeded.
    return "http://127.0.0.1:" + std::to_string(impl_->port);
}

bool EngineServer::serve() {
    // Blocks, serving requests, until stop is called from another thread, and it needs a
    // successful bind first.
    return impl_->server.listen_after_bind();
}

void EngineServer::stop() {
    impl_->server.stop();
}

}  // namespace lumora::engine
