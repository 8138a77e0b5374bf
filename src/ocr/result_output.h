#pragma once

#include <string>
#include <string_view>

#include "ocr/recognition_context.h"

namespace lumora {

// Where an image came from: "本地" (a local file, named by imagePath) or "网络" (a web image,
// named by imageUrl).
inline constexpr std::string_view kSourceLocal = "本地";
inline constexpr std::string_view kSourceWeb = "网络";

// Folder of the result files, in the run directory.
inline constexpr std::string_view kResultFolderName = "文字识别结果";

// Prints a demo-endpoint answer (items under "data") into the output box and, when asked,
// writes the result file.
void renderGeneralDemoResult(RecognitionContext& context, const std::string& answer,
                             std::string_view sourceKind);

// Prints a REST answer (items at the top level); a rejected token is recovered instead.
void renderGeneralKeyResult(RecognitionContext& context, const std::string& answer,
                            std::string_view sourceKind);

// The echo of an answer: with "返回信息提示" checked, "返回识别结果为：" and `shown` in a plain
// message box.
void echoAnswer(RecognitionContext& context, std::string_view shown);

// The lines of one image, framed by the separator lines when "输出分割线" is checked: with
// `reportEmpty` and no items (itemCount), the empty-result lines only; otherwise the file line, one
// line per entry from `lineOf` (1-based, at most `available` of them, so an entry past the end of
// the answer is never read), the result text collected and saved, and the closing empty line.
void printEntries(RecognitionContext& context, std::string_view source, bool reportEmpty,
                  int available, const std::function<std::string(int index)>& lineOf);

// Writes resultText to the result file named by the state's name parts and the save boxes.
void saveResultFile(RecognitionContext& context);

// Unix time: seconds (10 digits these centuries) when `secondsOnly`, else seconds followed by
// three digits of milliseconds.
std::string unixTimeText(bool secondsOnly);

// The source-name part of a result file name: the file name of a local path (split at "/" and
// "\"), or host + symbol + the tail of a web address with unsafe characters removed.
std::string resultFileStemFor(std::string_view sourceKind, std::string_view source,
                              std::string_view symbol);

// The integer a text starts with (after spaces), 0 when it starts with none.
int leadingInteger(std::string_view text);

}  // namespace lumora
