// Every recognition road against servers that fail in the ways real networks do: nobody listens,
// nobody answers, the answer breaks off, the answer is no HTTP, the answer never ends, the
// certificate is not to be trusted. Each road comes back within the time limits with exactly what
// an empty answer gives (lines, messages, files), and the hint label says which host failed and
// why. The time each took is printed as a table at the end.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <iomanip>
#include <iostream>
#include <memory>
#include <regex>
#include <string>
#include <tuple>
#include <vector>

#include "base/file_io.h"
#include "ocr/access_token.h"
#include "ocr/control_names.h"
#include "ocr/general_recognition.h"
#include "ocr/result_output.h"
#include "ocr/service.h"
#include "ocr/special_recognition.h"
#include "ocr/table_recognition.h"
#include "support/fault_servers.h"
#include "support/stand_in_service.h"

namespace lumora::test {
namespace {

using namespace std::chrono_literals;

// The six ways a host can fail. failingHost turns each one into a live address, and allCases pairs
// every fault with every road.
enum class Fault { Refused, NeverAnswers, ClosesMidAnswer, Garbage, EndlessChunked, SelfSigned };

// Gives the fault's name for the timing table and for the test names. The "?" is reached only by a
// value that none of the cases above covers.
const char* nameOf(Fault fault) {
    switch (fault) {
        case Fault::Refused:
            return "Refused";
        case Fault::NeverAnswers:
            return "NeverAnswers";
        case Fault::ClosesMidAnswer:
            return "ClosesMidAnswer";
        case Fault::Garbage:
            return "Garbage";
        case Fault::EndlessChunked:
            return "EndlessChunked";
        case Fault::SelfSigned:
            return "SelfSigned";
    }
    return "?";
}

// gtest finds this by argument lookup, so failure messages show a Fault by its name instead of its
// number.
void PrintTo(Fault fault, std::ostream* os) {
    *os << nameOf(fault);
}

// A server failing in one way, kept alive for the test; `url` is its base address.
struct FailingHost {
    std::string url;
    // failingHost sets at most one of these three servers, depending on the fault, and the others
    // stay null. For Refused none is set, and url is only the dead address.
    std::unique_ptr<RecordingServer> recording;
    std::unique_ptr<FaultServer> raw;
    std::unique_ptr<SelfSignedServer> tls;
};

// The returned host owns its server, so the caller must keep it alive for as long as the road may
// still reach its url.
FailingHost failingHost(Fault fault, const std::string& deadAddress) {
    FailingHost host;
    switch (fault) {
        case Fault::Refused:
            host.url = deadAddress;
            break;
        case Fault::NeverAnswers:
        case Fault::ClosesMidAnswer:
            host.recording = std::make_unique<RecordingServer>();
            // Every request reaches this handler, whatever its path. NeverAnswers gets no reply at
            // all. ClosesMidAnswer gets a body that breaks off inside a JSON key, so it cannot be
            // read as a whole answer.
            host.recording->handleOthers([fault](const RecordedRequest&) {
                return fault == Fault::NeverAnswers
                           ? Reply::neverAnswer()
                           : Reply::closeMidBody(R"({"words_result_num":1,"words_res)", 4000);
            });
            host.url = host.recording->url("");
            break;
        case Fault::Garbage:
        case Fault::EndlessChunked:
            // These two faults break HTTP itself, so a raw server sends them instead of the
            // recording server's replies.
            host.raw = std::make_unique<FaultServer>(fault == Fault::Garbage
                                                         ? FaultServer::Behaviour::Garbage
                                                         : FaultServer::Behaviour::EndlessChunked);
            host.url = host.raw->url();
            break;
        case Fault::SelfSigned:
            host.tls = std::make_unique<SelfSignedServer>();
            host.url = host.tls->url();
            break;
    }
    return host;
}

// One recognition path. When keyMode is set, the test switches to key mode and stores a token
// before the run.
struct Road {
    const char* name;
    bool keyMode;
    // Runs the road on a local image file or on a web image served by the failing host.
    std::function<void(RecognitionContext&, const std::string& file, const std::string& web)> run;
};

// The index in this array is the second half of each FaultCase. The names are joined to fault
// names to make the test names, so each name must stay unique and alphanumeric.
const Road kRoads[] = {
    {"GeneralFileDemo", false, [](auto& c, auto& file, auto&) { recognizeGeneralFile(c, file); }},
    {"GeneralFileKey", true, [](auto& c, auto& file, auto&) { recognizeGeneralFile(c, file); }},
    {"GeneralWebKey", true, [](auto& c, auto&, auto& web) { recognizeGeneralUrl(c, web); }},
    {"IdCardDemo", false,
     [](auto& c, auto& file, auto&) { recognizeIdCard(c, kSourceLocal, file, kModeDemo); }},
    {"BankCardKey", true,
     [](auto& c, auto& file, auto&) { recognizeBankCard(c, kSourceLocal, file, kModeKey); }},
    {"HandwritingWebKey", true,
     [](auto& c, auto&, auto& web) { recognizeHandwriting(c, kSourceWeb, web, kModeKey); }},
    {"OfficeDocumentDemo", false,
     [](auto& c, auto& file, auto&) { recognizeOfficeDocument(c, kSourceLocal, file, kModeDemo); }},
    {"BusinessLicenceKey", true,
     [](auto& c, auto& file, auto&) { recognizeBusinessLicence(c, kSourceLocal, file, kModeKey); }},
    {"TableSubmit", true,
     [](auto& c, auto& file, auto&) { submitTableRequest(c, kSourceLocal, file, kModeKey); }},
    {"TableFetch", true,
     [](auto& c, auto&, auto&) {
         // fetchTableResult works from the request id held in state, so an id is set here first;
         // the road has no file or web image to use.
         c.state.tableRequestId = "19571077_1723131";
         fetchTableResult(c);
     }},
    {"Token", true, [](auto& c, auto&, auto&) { fetchAccessToken(c, "AK1", "SK1"); }},
};

// What the user is left with after a road: lines, messages and result files, with the service's
// address written as "<host>" so that two servers compare alike.
struct Outcome {
    std::string output;
    std::vector<std::string> messages;
    std::size_t resultFiles = 0;
    // The defaulted comparison checks all three fields. EXPECT_EQ uses it to compare the failed
    // run with the empty-answer run.
    bool operator==(const Outcome&) const = default;
};

void PrintTo(const Outcome& o, std::ostream* os) {
    *os << "output \"" << o.output << "\", " << o.messages.size() << " messages, " << o.resultFiles
        << " files";
}

std::string withoutHost(const std::string& text) {
    static const std::regex address(R"(https?://127\.0\.0\.1:[0-9]+|127\.0\.0\.1%3A[0-9]+)");
    return std::regex_replace(text, address, "<host>");
}

// One row of the table that TearDownTestSuite prints: which fault, which road, how long the
// failing run took, and the hint it left.
struct TimedRun {
    std::string fault;
    std::string road;
    double seconds;
    std::string hint;
};

using FaultCase = std::tuple<Fault, std::size_t>;

class NetworkFaults : public RecognitionTest, public ::testing::WithParamInterface<FaultCase> {
  protected:
    NetworkFaults() {
        // The time limits every failing road must come back within. They keep all 66 cases short,
        // since two of the faults would otherwise keep a road waiting.
        setHttpLimits({.connectTimeout = 2000ms, .stallTime = 1s, .stallBytesPerSecond = 1});
        // With saving and the separator on, the outcome also covers result files and separator
        // lines, not only messages.
        ui_.setChecked(control::kSaveResultBox, true);
        ui_.setChecked(control::kSeparatorBox, true);
        // One byte of image is enough, because only the server's answer decides the outcome.
        image_ = writeImage("图.png", "\xff");
    }

    // gtest runs this once, after every case of the suite. It prints the rows the cases collected,
    // then clears them.
    static void TearDownTestSuite() {
        std::cout << "fault            road                 seconds  hint\n";
        for (const TimedRun& run : runs_) {
            std::cout << std::left << std::setw(17) << run.fault << std::setw(21) << run.road
                      << std::setw(9) << std::fixed << std::setprecision(2) << run.seconds
                      << run.hint << "\n";
        }
        runs_.clear();
    }

    // Both the API host and the demo host are pointed at base, so roads in either mode reach it.
    // generalEndpointUrl is kept in state, so it is worked out again from the new host.
    void pointAt(const std::string& base) {
        settings_.writeSetting(service::kHostSection, service::kApiHostKey, base);
        settings_.writeSetting(service::kHostSection, service::kDemoHostKey, base);
        state_.generalEndpointUrl = context_.apiUrl(service::kGeneralBasicPath);
    }
    // Output and messages are cleared, so the outcome holds only this run. Result files are
    // counted from the folder, so the caller must empty it between runs, as the test does.
    Outcome runRoad(const Road& road, const std::string& base) {
        pointAt(base);
        ui_.output.clear();
        ui_.messages.clear();
        road.run(context_, image_, base + "/photos/a.png");
        Outcome outcome{withoutHost(ui_.output), {}, resultFileNames().size()};
        for (const std::string& text : ui_.messageTexts()) {
            outcome.messages.push_back(withoutHost(text));
        }
        return outcome;
    }

    std::string image_;
    // Shared by every case of the suite and filled in the order the cases run.
    static std::vector<TimedRun> runs_;
};

std::vector<TimedRun> NetworkFaults::runs_;

TEST_P(NetworkFaults, EndsAsAnEmptyAnswerAndSaysWhichHostFailedAndWhy) {
    const auto [fault, roadIndex] = GetParam();
    const Road& road = kRoads[roadIndex];
    // This is set up before the copy of the initial state below, so both runs start in key mode
    // with the same token.
    if (road.keyMode) {
        useKeyMode();
        state_.accessToken = std::string(answers::kTokenValue);
    }
    // Restored before the second run, so the empty-answer run starts from exactly the state the
    // failing run had.
    const RecognitionState initial = state_;
    const FailingHost host = failingHost(fault, deadAddress());

    // Only the failing run is timed; the empty-answer run that follows is not.
    const auto began = std::chrono::steady_clock::now();
    const Outcome failed = runRoad(road, host.url);
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - began;
    const std::string hint = ui_.text(control::kHintLabel);
    runs_.push_back({nameOf(fault), road.name, took.count(), hint});

    // The same road once more, from the same start, against a service that answers with nothing.
    state_ = initial;
    RecordingServer empty;
    empty.handleOthers([](const RecordedRequest&) { return Reply::text(200, ""); });
    // The failed run's files are removed, so the second outcome counts only the files of its own
    // run.
    for (const std::string& name : resultFileNames()) {
        std::filesystem::remove(resultFolder() / pathFromUtf8(name));
    }
    const Outcome emptyAnswer = runRoad(road, empty.url(""));

    // A failure must leave the user exactly what an empty answer would: the same lines, messages
    // and number of files.
    EXPECT_EQ(failed, emptyAnswer);
    const std::string hostName = host.url.substr(host.url.find("//") + 2);
    // Only EndlessChunked delivers an answer, one that grows past the size limit. Its hint begins
    // with "来自", and every other fault's hint begins with "无法从".
    const bool tooLarge = fault == Fault::EndlessChunked;
    EXPECT_TRUE(hint.starts_with((tooLarge ? "来自" : "无法从") + hostName)) << hint;
    EXPECT_NE(hint.find(tooLarge ? "的回答超过64 MB" : "取得回答："), std::string::npos) << hint;
    // The hint label must stay a single line.
    EXPECT_EQ(hint.find('\n'), std::string::npos) << hint;
}

// Six faults times eleven roads gives 66 cases, grouped by fault.
std::vector<FaultCase> allCases() {
    std::vector<FaultCase> cases;
    for (Fault fault : {Fault::Refused, Fault::NeverAnswers, Fault::ClosesMidAnswer, Fault::Garbage,
                        Fault::EndlessChunked, Fault::SelfSigned}) {
        for (std::size_t road = 0; road < std::size(kRoads); ++road) {
            cases.emplace_back(fault, road);
        }
    }
    return cases;
}

// Names such as "RefusedGeneralFileDemo". They are unique because each fault name and road name
// occurs only once in its list.
INSTANTIATE_TEST_SUITE_P(Roads, NetworkFaults, ::testing::ValuesIn(allCases()),
                         [](const ::testing::TestParamInfo<FaultCase>& info) {
                             return std::string(nameOf(std::get<0>(info.param))) +
                                    kRoads[std::get<1>(info.param)].name;
                         });

}  // namespace
}  // namespace lumora::test
