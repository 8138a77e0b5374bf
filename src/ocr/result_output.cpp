#include "ocr/result_output.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <system_error>

#include "base/file_io.h"
#include "base/text_tools.h"
#include "ocr/access_token.h"
#include "ocr/control_names.h"

namespace lumora {
namespace {

constexpr std::string_view kLineEnd = "\r\n";
constexpr std::string_view kEchoPrefix = "返回识别结果为：";
constexpr std::string_view kFileLinePrefix = "--------识别文件：";
constexpr std::string_view kEmptyResultLine =
    "--------返回内容为空,请更换模式后重试或更换图片后重试\r\n\r\n";
constexpr std::string_view kGeneralPrefix = "普通识别_";

// Where the items of an answer lie: under "data" for the demo endpoint, at the top for the API.
struct AnswerShape {
    std::string_view countPath;
    std::string_view itemsPath;
};
constexpr AnswerShape kDemoShape{"data.words_result_num", "data.words_result"};
constexpr AnswerShape kKeyShape{"words_result_num", "words_result"};

// Byte length of the UTF-8 character that starts with `lead`.
std::size_t sequenceLength(unsigned char lead) {
    if (lead < 0x80) {
        return 1;
    }
    if (lead >= 0xF0) {
        return 4;
    }
    if (lead >= 0xE0) {
        return 3;
    }
    return lead >= 0xC0 ? 2 : 1;
}

// The last `count` characters (not bytes) of a UTF-8 text.
std::string_view lastCharacters(std::string_view text, std::size_t count) {
    std::size_t start = text.size();
    while (count > 0 && start > 0) {
        --start;
        while (start > 0 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) {
            --start;
        }
        --count;
    }
    return text.substr(start);
}

std::size_t characterCount(std::string_view text) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < text.size();
         i += sequenceLength(static_cast<unsigned char>(text[i]))) {
        ++count;
    }
    return count;
}

std::string sourceName(const RecognitionState& state, std::string_view sourceKind) {
    return sourceKind == kSourceWeb ? state.imageUrl : state.imagePath;
}

// Result text and kind prefix at the start of every general rendering.
void beginResult(RecognitionContext& context) {
    RecognitionState& state = context.state;
    if (!context.ui.isChecked(control::kIncrementalSaveBox)) {
        state.resultText.clear();
    }
    if (context.ui.isChecked(control::kKindPrefixBox)) {
        state.resultFilePrefix = kGeneralPrefix;
    }
}

void setResultFileStem(RecognitionState& state, std::string_view sourceKind) {
    state.resultFileStem =
        resultFileStemFor(sourceKind, sourceName(state, sourceKind), state.resultFileSymbol);
}

// Prints the items of the parsed answer between the separator lines, collects them for the
// result file and saves it; an answer without items gets the empty-result lines.
void renderItems(RecognitionContext& context, const AnswerShape& shape,
                 std::string_view sourceKind) {
    RecognitionState& state = context.state;
    state.itemCount = leadingInteger(state.responseJson.getObject(shape.countPath).toJson());
    // Items are the elements of an array; an object in its place holds none.
    const int available = state.responseJson.typeOf(shape.itemsPath) == kJsonArray
                              ? static_cast<int>(state.responseJson.count(shape.itemsPath))
                              : 0;
    printEntries(context, sourceName(state, sourceKind), true, available, [&](int index) {
        state.itemText = state.responseJson.getElementText(index - 1, shape.itemsPath, true);
        state.itemJson.parse(state.itemText);
        return state.itemJson.getText(service::kMemberWords);
    });
}

}  // namespace

int leadingInteger(std::string_view text) {
    const std::string trimmed = trimSpaces(text);
    const long long value = std::strtoll(trimmed.c_str(), nullptr, 10);
    if (value > INT32_MAX) {
        return INT32_MAX;
    }
    return value < INT32_MIN ? INT32_MIN : static_cast<int>(value);
}

void echoAnswer(RecognitionContext& context, std::string_view shown) {
    if (context.ui.isChecked(control::kEchoBox)) {
        context.ui.showMessage(std::string(kEchoPrefix) + std::string(shown),
                               message_style::kPlain);
    }
}

void printEntries(RecognitionContext& context, std::string_view source, bool reportEmpty,
                  int available, const std::function<std::string(int index)>& lineOf) {
    RecognitionState& state = context.state;
    RecognitionUi& ui = context.ui;
    const bool separators = ui.isChecked(control::kSeparatorBox);
    const std::string fileLine = std::string(kFileLinePrefix) + std::string(source) + "\r\n";
    if (reportEmpty && state.itemCount <= 0) {
        if (separators) {
            ui.appendOutput(fileLine + std::string(kEmptyResultLine));
        }
        return;
    }
    if (separators) {
        ui.appendOutput(fileLine);
    }
    // A count larger than the entries the answer carries prints the entries that are there.
    const int entries = std::min(state.itemCount, available);
    const bool collect = ui.isChecked(control::kSaveResultBox);
    std::string lines;
    for (state.itemIndex = 1; state.itemIndex <= entries; ++state.itemIndex) {
        lines += lineOf(state.itemIndex);
        lines += kLineEnd;
    }
    if (collect) {
        state.resultText += lines;
    }
    ui.appendOutput(lines);
    if (!state.resultText.empty() && collect) {
        saveResultFile(context);
    }
    if (separators) {
        ui.appendOutput(kLineEnd);
    }
}

std::string resultFileStemFor(std::string_view sourceKind, std::string_view source,
                              std::string_view symbol) {
    // A NUL would end the file name where it stands: it goes like the characters below.
    constexpr std::string_view kNul("\0", 1);
    if (sourceKind != kSourceWeb) {
        const std::size_t cut = source.find_last_of("/\\");
        std::string stem(cut == std::string_view::npos ? source : source.substr(cut + 1));
        replaceAll(stem, kNul, "");
        return stem;
    }
    const std::size_t dot = source.rfind('.');
    const std::size_t afterDot = dot == std::string_view::npos
                                     ? characterCount(source)
                                     : characterCount(source.substr(dot + 1));
    std::string stem = textBetween(source, "//", "/") + std::string(symbol) +
                       std::string(lastCharacters(source, afterDot + 3));
    replaceAll(stem, "/", "-");
    for (const std::string_view removed :
         std::initializer_list<std::string_view>{"\\", ":", "?", "*", "<", ">", "\"", "'", kNul}) {
        replaceAll(stem, removed, "");
    }
    return stem;
}

std::string unixTimeText(bool secondsOnly) {
    using namespace std::chrono;
    const auto now = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
    std::string seconds = std::to_string(now / 1000);
    if (secondsOnly) {
        return seconds.substr(0, 10);
    }
    std::string millis = std::to_string(now % 1000);
    return seconds + std::string(3 - millis.size(), '0') + millis;
}

void renderGeneralDemoResult(RecognitionContext& context, const std::string& answer,
                             std::string_view sourceKind) {
    beginResult(context);
    setResultFileStem(context.state, sourceKind);
    context.state.responseJson.parse(answer);
    renderItems(context, kDemoShape, sourceKind);
    // With saving off the answer is shown once more, so the user sees what came back.
    if (context.state.itemCount > 0 && context.state.resultText.empty()) {
        echoAnswer(context, answer);
    }
}

void renderGeneralKeyResult(RecognitionContext& context, const std::string& answer,
                            std::string_view sourceKind) {
    RecognitionState& state = context.state;
    beginResult(context);
    if (answer.find(service::kTokenInvalidMarker) != std::string::npos) {
        recoverInvalidToken(context);
        return;
    }
    setResultFileStem(state, sourceKind);
    state.responseJson.parse(answer);
    renderItems(context, kKeyShape, sourceKind);
}

void saveResultFile(RecognitionContext& context) {
    RecognitionState& state = context.state;
    RecognitionUi& ui = context.ui;
    if (!ui.isChecked(control::kUtf8Box) && !ui.isChecked(control::kAnsiBox)) {
        ui.setChecked(control::kAnsiBox, true);
    }
    const std::filesystem::path folder = context.runDirectory / pathFromUtf8(kResultFolderName);
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    state.resultFileTimestamp = ui.isChecked(control::kTimestampBox) ? unixTimeText(true) : "";
    if (!ui.isChecked(control::kSymbolBox)) {
        state.resultFileSymbol.clear();
    }
    std::string name = state.resultFilePrefix + state.resultFileStem + state.resultFileSymbol +
                       state.resultFileTimestamp + ".txt";
    // The name is one file in the result folder, whatever the symbol typed or the source held.
    replaceAll(name, "/", "-");
    replaceAll(name, "\\", "-");
    replaceAll(name, std::string_view("\0", 1), "");
    const std::filesystem::path path = folder / pathFromUtf8(name);
    // With both encodings checked the UTF-8 file is the one that stays, so only it is written.
    if (ui.isChecked(control::kUtf8Box)) {
        writeTextFile(path, state.resultText, "UTF-8");
    } else {
        writeTextFile(path, state.resultText, "GBK");
    }
}

}  // namespace lumora
