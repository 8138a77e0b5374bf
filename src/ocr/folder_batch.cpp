/*
 * Lists the image entries of a folder for each extension pattern, chooses the mode passed to
 * special recognitions, sends one file to the recognition its batchKind selects, and builds the
 * line printed after each pass.
 */
#include "ocr/folder_batch.h"

#include <algorithm>
#include <system_error>

#include "base/file_io.h"
#include "base/text_tools.h"
#include "ocr/control_names.h"
#include "ocr/general_recognition.h"
#include "ocr/result_output.h"
#include "ocr/special_recognition.h"

namespace lumora {

const BatchPattern kBatchPatterns[4] = {
    {"*.bmp", control::kBmpBox},
    {"*.jpg", control::kJpgBox},
    {"*.png", control::kPngBox},
    {"*.jpeg", control::kJpegBox},
};

std::vector<std::string> folderEntries(const std::filesystem::path& folder,
                                       std::string_view pattern) {
    // Patterns are "*" followed by the extension with its dot.
    const std::string suffix = toLowerAscii(pattern.substr(pattern.find_first_not_of('*')));
    std::vector<std::string> names;
    std::error_code error;
    // A folder that cannot be opened, or an error while advancing, ends the loop and keeps the
    // names gathered so far.
    for (std::filesystem::directory_iterator entry(folder, error), end; !error && entry != end;
         entry.increment(error)) {
        std::error_code statusError;
        // Status errors are not reported; a failed check counts as false.
        const bool listed = entry->is_regular_file(statusError) || entry->is_directory(statusError);
        std::string name = utf8FromPath(entry->path().filename());
        // The suffix keeps its dot, so "*.jpg" (suffix ".jpg") matches "A.JPG" but not "a.jpeg",
        // which only the "*.jpeg" pass picks up.
        if (listed && toLowerAscii(name).ends_with(suffix)) {
            names.push_back(std::move(name));
        }
    }
    // Sorting compares bytes, so "B.jpg" comes before "a.jpg".
    std::sort(names.begin(), names.end());
    return names;
}

std::string_view batchMode(const RecognitionUi& ui) {
    if (ui.isChecked(control::kKeyModeBox)) {
        return kModeKey;
    }
    if (ui.isChecked(control::kDemoModeBox)) {
        return kModeDemo;
    }
    return {};
}

void recognizeBatchImage(RecognitionContext& context, const std::string& path,
                         std::string_view mode) {
    static constexpr SpecialRecognition kSpecialKinds[] = {
        recognizeIdCard,         recognizeBankCard,        recognizeHandwriting,
        recognizeOfficeDocument, recognizeBusinessLicence,
    };
    const int kind = context.state.batchKind;
    // A kind of 0 or below matches no branch and recognises nothing.
    if (kind == 1) {
        recognizeGeneralFile(context, path);
    } else if (kind >= 2 && kind <= 6) {
        // The kind minus 2 indexes the table: kind 4 gives index 2, recognizeHandwriting.
        kSpecialKinds[kind - 2](context, kSourceLocal, path, mode);
    }
    // Read again: the kind may have been changed while the recognition waited for the user.
    if (context.state.batchKind > 6) {
        context.ui.appendOutput(">>>>>>>>设置的参数错误！设置的批量识别类型为：" +
                                std::to_string(context.state.batchKind) + "\r\n");
    }
}

std::string batchPassDoneLine(std::string_view folder, std::string_view pattern) {
    return ">>>>>>>>枚举" + std::string(folder) + "中的" + std::string(pattern) +
           "图片文件完成\r\n";
}

}  // namespace lumora
