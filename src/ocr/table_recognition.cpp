/*
 * Drives the service's asynchronous table recognition in two rounds that share RecognitionState.
 * submitTableRequest encodes the image and posts it, then readTableSubmission pulls the request id
 * out of the answer into tableRequestId. Later, fetchTableResult posts that id and
 * reportTableResult tells the user the progress or hands over the download address. Both readers
 * rewrite the double quotes in responseText as apostrophes before searching it, so every marker
 * and delimiter is matched in that form.
 */
#include "ocr/table_recognition.h"

#include "base/encoding.h"
#include "base/text_tools.h"
#include "ocr/access_token.h"
#include "ocr/control_names.h"
#include "ocr/result_output.h"
#include "ocr/service_request.h"

namespace lumora {
namespace {

bool contains(std::string_view text, std::string_view marker) {
    return text.find(marker) != std::string_view::npos;
}

// The answer with its double quotes as apostrophes, the form the request id is searched in.
void quotesToApostrophes(std::string& text) {
    replaceAll(text, "\"", "'");
}

std::string requestIdLead(const std::string& requestId) {
    return "当前请求ID：" + requestId;
}

// A member of the answer's "result" object, as text.
std::string resultMember(const RecognitionState& state, std::string_view member) {
    // Reads from responseJson, so the answer must have been parsed first; the extracted object is
    // destroyed once its text is copied out.
    JsonDocument result = state.responseJson.getObject(service::kMemberResult);
    std::string value = result.getText(member);
    result.destroy();
    return value;
}

}  // namespace

bool checkTableKeys(RecognitionContext& context) {
    RecognitionUi& ui = context.ui;
    if (!ui.isChecked(control::kKeyModeBox)) {
        ui.showMessage("表格识别只能用key模式，没有演示模式!", message_style::kError);
        return false;
    }
    if (ui.text(control::kApiKeyEdit).empty() || ui.text(control::kSecretKeyEdit).empty()) {
        ui.showMessage("表格识别请输入完整的自己的双key！", message_style::kError);
        return false;
    }
    return true;
}

void submitTableRequest(RecognitionContext& context, std::string_view sourceKind,
                        const std::string& imageRef, std::string_view mode) {
    RecognitionState& state = context.state;
    // The reference may be a field that the steps below overwrite.
    const std::string source = imageRef;
    // Cleared first so that a failed or id-less submission cannot leave an earlier request id for
    // fetchTableResult to ask about.
    state.tableRequestId.clear();
    state.resultText.clear();
    state.imageBase64 =
        sourceKind == kSourceWeb ? base64OfDownload(context, source) : base64OfFile(source);
    // The base64 is percent-encoded because its '+', '/' and '=' would otherwise be read as form
    // syntax in the body.
    state.requestBody = "image=";
    appendPercentEncoded(state.requestBody, state.imageBase64);
    state.requestBody += "&is_sync=false&request_type=excel";
    postRequestBody(context, keyModeUrl(context, service::kTableRequestPath));
    readTableSubmission(context, sourceKind, source, mode);
}

void readTableSubmission(RecognitionContext& context, std::string_view sourceKind,
                         const std::string& source, std::string_view mode) {
    RecognitionState& state = context.state;
    quotesToApostrophes(state.responseText);
    // An invalid token is handed to recoverInvalidToken and nothing is echoed; tableRequestId
    // stays empty.
    if (contains(state.responseText, service::kTokenInvalidMarker)) {
        recoverInvalidToken(context);
        return;
    }
    echoAnswer(context, state.responseText + "\r\n" + std::string(sourceKind) + "\r\n" + source +
                            "\r\n" + std::string(mode));
    if (contains(state.responseText, service::kRequestIdMarker)) {
        // Example: {"request_id":"abc"} has become {'request_id':'abc'}, so the text between the
        // two markers is abc.
        state.tableRequestId = textBetween(state.responseText, "request_id':'", "'");
    }
}

void fetchTableResult(RecognitionContext& context) {
    RecognitionState& state = context.state;
    RecognitionUi& ui = context.ui;
    if (state.tableRequestId.empty()) {
        ui.showMessage("未找到请求id，请重新提交或重试", message_style::kError, "错误!");
        return;
    }
    // With the download radio checked the body reads request_id=<id>&result_type=excel; otherwise
    // result_type is sent empty.
    const std::string_view resultType = ui.isChecked(control::kTableDownloadRadio) ? "excel" : "";
    state.requestBody =
        "request_id=" + state.tableRequestId + "&result_type=" + std::string(resultType);
    postRequestBody(context, keyModeUrl(context, service::kTableResultPath));
    reportTableResult(context, resultType);
}

void reportTableResult(RecognitionContext& context, std::string_view resultType) {
    RecognitionState& state = context.state;
    RecognitionUi& ui = context.ui;
    // Parsed before the quotes are rewritten, since the apostrophe form is no longer valid JSON.
    state.responseJson.parse(state.responseText);
    quotesToApostrophes(state.responseText);
    const std::string progress = resultMember(state, service::kMemberPercent);
    echoAnswer(context, state.responseText + "\r\n" + state.tableRequestId + "\r\n输出类型：" +
                            std::string(resultType) + "\r\n完成进度：" + progress);
    const std::string& answer = state.responseText;
    // Only the first matching state is reported; an answer with none of the three markers shows
    // nothing beyond the echo.
    if (contains(answer, service::kTableNotStarted)) {
        ui.showMessage(requestIdLead(state.tableRequestId) + " 未开始，请稍等几秒后重试",
                       message_style::kInformation);
    } else if (contains(answer, service::kTableRunning)) {
        ui.showMessage(requestIdLead(state.tableRequestId) + " 进行中，当前进度：" + progress + "%",
                       message_style::kInformation);
    } else if (contains(answer, service::kTableFinished)) {
        const std::string address = resultMember(state, service::kMemberResultData);
        // A finished answer without an address ends silently, leaving the clipboard as it was.
        if (address.empty()) {
            return;
        }
        ui.putOnClipboard(address);
        // Only a web address is offered to the browser; anything else stays on the clipboard.
        if (!isWebAddress(address)) {
            return;
        }
        if (ui.showMessage("下载地址已复制到剪贴板，是否立即用默认浏览器打开下载地址？",
                           message_style::kYesNo) == kMessageYes) {
            ui.openInBrowser(address);
        }
    }
}

bool isWebAddress(std::string_view url) {
    const std::string lower = toLowerAscii(url.substr(0, 8));
    return lower.starts_with("http://") || lower.starts_with("https://");
}

}  // namespace lumora
