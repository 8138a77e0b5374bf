/*
 * Helpers that aim the recognition workflow of the RecognitionTest base at a running engine
 * process, or talk to that engine directly over HTTP. The constructor loosens the HTTP limits
 * before any request is made. useEngine has to run before a recognition so that the host settings
 * and the general endpoint name the engine. post and tokenFrom go to the engine past the workflow,
 * and outputText reads back what the workflow wrote into the output box.
 */
#include "engine/engine_fixture.h"

#include <nlohmann/json.hpp>

#include <sstream>

#include "engine/rendered_text.h"
#include "net/http_client.h"
#include "ocr/service.h"

namespace lumora::test {

EngineTest::EngineTest() {
    using namespace std::chrono_literals;
    // A recognition keeps the connection silent while Tesseract reads; a slow, busy machine
    // must not turn that into a stalled transfer.
    setHttpLimits({.connectTimeout = 5000ms, .stallTime = 120s, .stallBytesPerSecond = 1});
}

void EngineTest::useEngine(const EngineProcess& engine) {
    settings_.writeSetting(service::kHostSection, service::kApiHostKey, engine.baseUrl());
    settings_.writeSetting(service::kHostSection, service::kDemoHostKey, engine.baseUrl());
    state_.generalEndpointUrl = context_.apiUrl(service::kGeneralBasicPath);
}

std::string EngineTest::renderedImage(std::string_view name, const std::vector<std::string>& lines,
                                      int pixelSize) const {
    return writeImage(name, renderedLines(lines, pixelSize));
}

std::string EngineTest::outputText() const {
    std::istringstream lines(ui_.output);
    std::string line;
    std::string text;
    while (std::getline(lines, line)) {
        // The workflow ends its output lines with "\r\n" and getline strips only the "\n", so the
        // "\r" is removed here or every line would keep it.
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        // Blank lines and lines that start with eight dashes (status lines such as the throttle
        // notice) are dropped, and each kept line ends in a plain "\n", the form in which the
        // tests join the drawn lines.
        if (!line.empty() && !line.starts_with("--------")) {
            text += line + "\n";
        }
    }
    return text;
}

std::string EngineTest::post(const EngineProcess& engine, std::string_view target,
                             const std::string& body) {
    const Bytes answer = httpRequest(engine.baseUrl() + std::string(target), kHttpPost, body);
    return std::string(textView(answer));
}

std::string EngineTest::tokenFrom(const EngineProcess& engine, std::string_view apiKey,
                                  std::string_view secretKey) {
    const Bytes answer =
        httpRequest(engine.baseUrl() + std::string(service::kTokenPath) +
                    "?grant_type=client_credentials&client_id=" + std::string(apiKey) +
                    "&client_secret=" + std::string(secretKey) + "&");
    // Called with no callback and exceptions off, so a body that is not JSON gives a discarded
    // value whose is_object() is false, and the function returns "" instead of throwing.
    const auto json = nlohmann::json::parse(textView(answer), nullptr, false);
    // value() also gives "" when the object has no access_token, as in an error answer, so a
    // refusal and broken JSON look the same to callers.
    return json.is_object() ? json.value("access_token", "") : "";
}

}  // namespace lumora::test
