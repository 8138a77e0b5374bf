// Every answer renderer of every recognition kind on any answer: no crash, and where the answer
// is one the service could send, the output box and the result file hold exactly the entries an
// independent reading of its JSON finds. The input is an options byte, a kind byte and the
// answer.
#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "answer_reading.h"
#include "base/codepage.h"
#include "base/file_io.h"
#include "fuzz_folder.h"
#include "fuzz_input.h"
#include "fuzz_ui.h"
#include "net/response_text.h"
#include "ocr/control_names.h"
#include "ocr/result_output.h"
#include "ocr/service.h"
#include "ocr/special_kind.h"
#include "ocr/special_recognition.h"
#include "ocr/table_recognition.h"
#include "settings/settings_file.h"

namespace {

using answer_reading::AnswerShape;
using answer_reading::Json;

// The local source contains non-ASCII characters and the web source is an address; option bit 16
// picks one, and it must appear verbatim in the output's file line.
constexpr std::string_view kLocalSource = "/图片/发票.png";
constexpr std::string_view kWebSource = "https://img.example/a/photo.jpg";
// The separator between a field's name and its value; it is given to the renderers as
// `resultFileSymbol` and to `linesOf`, so expected labelled lines use the same text.
constexpr std::string_view kSymbol = "：";

// A renderer of a recognition kind in one mode, and the shape its answers take.
struct Renderer {
    // Selects which entry point `render` calls and which check the fuzz entry runs afterwards.
    enum { General, Special, TableSubmission, TableResult } road;
    // Null for the general and table roads; `checkEntries` and `rewrittenBeforeReading` compare it
    // by address with `kBankCard` and `kBusinessLicence`.
    const lumora::special::SpecialKind* kind;
    // Chooses key or demo mode; in this table every demo-mode shape reaches its entries through
    // "data", while key-mode shapes read them at the top level.
    bool keyMode;
    AnswerShape shape;
};

// Thirteen renderers, picked by the kind byte modulo the count: byte 200 gives 200 % 13 = 5, the
// bank card in demo mode. Table entries carry an empty shape because their checks never read
// entries.
const Renderer kRenderers[] = {
    {Renderer::General,
     nullptr,
     false,
     {{"data", "words_result"}, {"data", "words_result_num"}, true, false, {"words"}, false}},
    {Renderer::General,
     nullptr,
     true,
     {{"words_result"}, {"words_result_num"}, true, false, {"words"}, false}},
    {Renderer::Special,
     &lumora::special::kIdCard,
     true,
     {{"words_result"}, {"words_result_num"}, false, true, {"words"}, true}},
    {Renderer::Special,
     &lumora::special::kIdCard,
     false,
     {{"data", "words_result"}, {"data", "words_result_num"}, true, true, {"words"}, true}},
    {Renderer::Special, &lumora::special::kBankCard, true, {{"result"}, {}, false, true, {}, true}},
    {Renderer::Special,
     &lumora::special::kBankCard,
     false,
     {{"data", "result"}, {}, true, true, {}, true}},
    {Renderer::Special,
     &lumora::special::kHandwriting,
     true,
     {{"words_result"}, {}, false, false, {"words"}, false}},
    {Renderer::Special,
     &lumora::special::kHandwriting,
     false,
     {{"data", "words_result"}, {}, true, false, {"words"}, false}},
    {Renderer::Special,
     &lumora::special::kOfficeDocument,
     false,
     {{"data", "results"}, {}, true, false, {"words", "word"}, false}},
    {Renderer::Special,
     &lumora::special::kBusinessLicence,
     true,
     {{"words_result"}, {"words_result_num"}, true, true, {"words"}, true}},
    {Renderer::Special,
     &lumora::special::kBusinessLicence,
     false,
     {{"data", "words_result"}, {}, true, true, {"words"}, true}},
    {Renderer::TableSubmission, nullptr, true, {}},
    {Renderer::TableResult, nullptr, true, {}},
};

// Options from the first input byte, one bit each.
struct Options {
    // One bit each from the low end: 1 separators, 2 save, 4 utf8, 8 pureValues, 16 webSource, 32
    // echo; bits 64 and 128 are ignored, so 0x05 turns on separators and utf8.
    bool separators, save, utf8, pureValues, webSource, echo;
};

Options optionsOf(std::string_view field) {
    // An empty field leaves every option off.
    const unsigned bits = field.empty() ? 0 : static_cast<unsigned char>(field[0]);
    return {(bits & 1) != 0, (bits & 2) != 0,  (bits & 4) != 0,
            (bits & 8) != 0, (bits & 16) != 0, (bits & 32) != 0};
}

bool contains(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
}

// The run directory, with service hosts no answer can come from: a rejected token's renewal
// fails at once instead of reaching out.
const std::filesystem::path& runDirectory() {
    // Built once per process, and the settings file is written before the first caller gets the
    // path, so each `SettingsFile` made later reads these local hosts.
    static const std::filesystem::path folder = [] {
        const std::filesystem::path& path = FuzzFolder::path();
        std::ofstream(path / "lumora_config.ini", std::ios::binary)
            << "[参数]\r\napi_host=http://127.0.0.1:9\r\ndemo_host=http://127.0.0.1:9\r\n";
        return path;
    }();
    return folder;
}

std::string fileBytes(const std::filesystem::path& path) {
    // A file that cannot be opened reads as an empty string.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The one result file's bytes; nothing when there is none, "<many>" when there are several.
std::optional<std::string> resultFile(const std::filesystem::path& folder) {
    // With the error overload a missing folder ends the loop at once, so it yields nothing, the
    // same as an empty folder.
    std::error_code error;
    std::optional<std::string> found;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        // Reached on the second entry, so several files return "<many>" before the second file is
        // read; that never equals expected bytes.
        if (found) {
            return "<many>";
        }
        found = fileBytes(entry.path());
    }
    return found;
}

// Where an answer's entries cannot be told by the reading above: the bank card's answer is
// rewritten before it is read, and its card type printed by name.
bool rewrittenBeforeReading(const Renderer& renderer, std::string_view answer) {
    if (renderer.kind != &lumora::special::kBankCard) {
        return false;
    }
    // Any answer containing a space, an empty JSON string or one of these names is skipped, so
    // such bank card answers are checked only for not crashing.
    for (const std::string_view rewritten : {" ", "\"\"", "bank_card_number", "valid_date",
                                             "bank_card_type", "bank_name", "银行卡类型"}) {
        if (contains(answer, rewritten)) {
            return true;
        }
    }
    return false;
}

// Runs the renderer on the answer as the recognition would after its request.
void render(lumora::RecognitionContext& context, const Renderer& renderer,
            const std::string& source, std::string_view sourceKind) {
    lumora::RecognitionState& state = context.state;
    const std::string_view mode = renderer.keyMode ? lumora::kModeKey : lumora::kModeDemo;
    switch (renderer.road) {
        case Renderer::General:
            (sourceKind == lumora::kSourceWeb ? state.imageUrl : state.imagePath) = source;
            if (renderer.keyMode) {
                lumora::renderGeneralKeyResult(context, state.responseText, sourceKind);
            } else {
                lumora::renderGeneralDemoResult(context, state.responseText, sourceKind);
            }
            break;
        case Renderer::Special:
            lumora::special::renderAnswer(context, *renderer.kind, sourceKind, source, mode);
            break;
        case Renderer::TableSubmission:
            lumora::readTableSubmission(context, sourceKind, source, mode);
            break;
        case Renderer::TableResult:
            // Gives the state a request id before the result is reported; this check never
            // compares the value.
            state.tableRequestId = "17";
            lumora::reportTableResult(context, "excel");
            break;
    }
}

// What the output box must show for these lines, framed as the options say.
std::string expectedOutput(const answer_reading::Lines& lines, const AnswerShape& shape,
                           const Options& options, const std::string& source) {
    const std::string fileLine = "--------识别文件：" + source + "\r\n";
    // With empty-result reporting, a count of zero or below, e.g. an announced -3, yields only the
    // empty-result lines, and nothing at all without separators.
    if (shape.reportsEmpty && lines.announced <= 0) {
        return options.separators
                   ? fileLine + "--------返回内容为空,请更换模式后重试或更换图片后重试\r\n\r\n"
                   : "";
    }
    // Shapes without empty-result reporting still get the framing, so zero lines with separators
    // give the file line and a blank line.
    std::string out = options.separators ? fileLine : "";
    for (const std::string& line : lines.lines) {
        out += line + "\r\n";
    }
    return options.separators ? out + "\r\n" : out;
}

void checkEntries(const Renderer& renderer, const FuzzUi& ui, const std::string& answer,
                  const Options& options, const std::string& source) {
    // Token rejection is expected from every key-mode renderer and every special renderer; since
    // renewal cannot reach a service here, nothing may be printed.
    const bool rejectsToken = renderer.keyMode || renderer.road == Renderer::Special;
    if (rejectsToken && contains(answer, lumora::service::kTokenInvalidMarker)) {
        FUZZ_CHECK(ui.output.empty());
        return;
    }
    if (renderer.road == Renderer::Special &&
        contains(answer, lumora::service::kZeroEntriesMarker)) {
        FUZZ_CHECK(ui.output.empty());
        return;
    }
    // Parses without exceptions; text that is not JSON gets only the no-crash property.
    const Json json = Json::parse(answer, nullptr, false);
    if (json.is_discarded() || rewrittenBeforeReading(renderer, answer)) {
        return;
    }
    AnswerShape shape = renderer.shape;
    // The pure-values box drops the labels on every kind except the business licence, whose
    // expected lines keep them.
    if (options.pureValues && renderer.kind != &lumora::special::kBusinessLicence) {
        shape.labelled = false;  // "纯属性": the values alone
    }
    const std::optional<answer_reading::Lines> lines =
        answer_reading::linesOf(json, shape, kSymbol);
    // The reading cannot tell, for instance a fraction or a 13-digit number as a value, so the
    // output is not compared.
    if (!lines) {
        return;
    }
    FUZZ_CHECK(ui.output == expectedOutput(*lines, shape, options, source));

    // The result file holds the bare lines, without the file line or the blank line the output box
    // gets.
    std::string text;
    for (const std::string& line : lines->lines) {
        text += line + "\r\n";
    }
    const std::optional<std::string> file =
        resultFile(runDirectory() / lumora::pathFromUtf8(lumora::kResultFolderName));
    // A file is expected only with saving on and at least one line, e.g. saving with an announced
    // 0 expects no file; it is GBK unless the UTF-8 box is on.
    if (options.save && !text.empty()) {
        const std::string written =
            options.utf8 ? text : std::string(lumora::textView(lumora::convertUtf8ToGbk(text)));
        FUZZ_CHECK(file == written);
    } else {
        FUZZ_CHECK(!file);
    }
}

// The request id is the one the answer names, in the form the service writes it.
void checkRequestId(const std::string& answer, const std::string& requestId) {
    // A request id may only be set when the answer carries the marker, and it never holds a single
    // quote.
    FUZZ_CHECK(contains(answer, lumora::service::kRequestIdMarker) || requestId.empty());
    FUZZ_CHECK(!contains(requestId, "'"));
    const Json json = Json::parse(answer, nullptr, false);
    if (json.is_discarded() || !json.is_object() || !json.contains("request_id") ||
        !json["request_id"].is_string()) {
        return;
    }
    const std::string id = json["request_id"].get<std::string>();
    const std::string written = "\"request_id\":\"" + id + "\"";
    const bool plain = id.find_first_of("'\"\\") == std::string::npos;
    // Compares only when the first "request_id" is the one inside `written` and none follows: for
    // {"request_id":"17"} `written` starts at 1, the name at 2, so the id must be "17".
    if (plain && answer.find("request_id") == answer.find(written) + 1 &&
        answer.find("request_id", answer.find(written) + 2) == std::string::npos) {
        FUZZ_CHECK(requestId == id);
    }
}

// A finished table's address goes to the clipboard, and only a web address to the browser.
void checkFinishedTable(const std::string& answer, const FuzzUi& ui) {
    for (const std::string& opened : ui.opened) {
        FUZZ_CHECK(opened == ui.clipboard);
        // Without "://" the npos + 3 wraps to 2, so the scheme is two characters and the check
        // below fails.
        std::string scheme = opened.substr(0, opened.find("://") + 3);
        for (char& c : scheme) {
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
        FUZZ_CHECK(scheme == "http://" || scheme == "https://");
    }
    // Only an answer that reports the table finished, and neither not started nor running, must
    // put its address on the clipboard.
    if (!contains(answer, lumora::service::kTableFinished) ||
        contains(answer, lumora::service::kTableNotStarted) ||
        contains(answer, lumora::service::kTableRunning)) {
        return;
    }
    const Json json = Json::parse(answer, nullptr, false);
    const Json* address =
        json.is_discarded() ? nullptr : answer_reading::member(&json, {"result", "result_data"});
    // A missing, non-string or empty `result.result_data` leaves the clipboard unchecked.
    if (address && address->is_string() && !address->get<std::string>().empty()) {
        FUZZ_CHECK(ui.clipboard == address->get<std::string>());
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzInput input(data, size);
    const Options options = optionsOf(input.next());
    const std::string_view kindField = input.next();
    const Renderer& renderer =
        kRenderers[kindField.empty()
                       ? 0
                       : static_cast<unsigned char>(kindField[0]) % std::size(kRenderers)];
    const std::string_view answerBytes = input.next();

    const std::filesystem::path& folder = runDirectory();
    std::error_code ignored;
    // The result folder is cleared before each run so `resultFile` sees only this input's file.
    std::filesystem::remove_all(folder / lumora::pathFromUtf8(lumora::kResultFolderName), ignored);

    FuzzUi ui;
    using namespace lumora::control;
    // The symbol box is always checked; the loop below sets the other boxes from the option bits.
    ui.checked = {std::string(kSymbolBox)};
    const std::pair<bool, std::string_view> boxes[] = {
        {options.separators, kSeparatorBox},
        {options.save, kSaveResultBox},
        {options.utf8, kUtf8Box},
        {options.pureValues, kPureValuesBox},
        {options.echo, kEchoBox},
    };
    for (const auto& [on, box] : boxes) {
        ui.setChecked(box, on);
    }
    lumora::RecognitionState state;
    state.resultFileSymbol = kSymbol;
    state.accessToken = "token";
    // Reads the settings written by `runDirectory`, with the key file in the same folder.
    lumora::SettingsFile settings(folder / "lumora_config.ini",
                                  lumora::SecretProtector(folder / "key"));
    lumora::RecognitionContext context{state, ui, settings, folder};

    // The answer as every recognition takes it in.
    state.responseText =
        lumora::decodeResponseText(lumora::Bytes(answerBytes.begin(), answerBytes.end()));
    // The checks read the decoded text the renderer saw, not the raw input bytes.
    const std::string answer = state.responseText;
    const std::string source(options.webSource ? kWebSource : kLocalSource);
    render(context, renderer, source,
           options.webSource ? lumora::kSourceWeb : lumora::kSourceLocal);

    // Answers nested deeper than any the service sends are refused before they are read.
    if (std::count_if(answer.begin(), answer.end(), [](char c) { return c == '[' || c == '{'; }) >
        500) {
        return 0;
    }
    // Each road gets its own check: entries for general and special, the request id for a
    // submission, the clipboard for a table result.
    switch (renderer.road) {
        case Renderer::General:
        case Renderer::Special:
            checkEntries(renderer, ui, answer, options, source);
            break;
        case Renderer::TableSubmission:
            checkRequestId(answer, state.tableRequestId);
            break;
        case Renderer::TableResult:
            checkFinishedTable(answer, ui);
            break;
    }
    return 0;
}
