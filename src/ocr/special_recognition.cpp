/*
 * Runs one special recognition from a SpecialKind's data: it picks the body form for the source
 * and mode, fills in the placeholders, posts the body, then tests, echoes and prints the answer.
 * The steps pass data through RecognitionState. composeBody leaves the image's base64 in
 * imageBase64, and the body goes into requestBody. postRequestBody fills responseText.
 * renderAnswer parses the answer into responseJson and memberNames, which entryLine reads for each
 * entry.
 */
#include <string>

#include "base/encoding.h"
#include "ocr/access_token.h"
#include "ocr/control_names.h"
#include "ocr/result_output.h"
#include "ocr/service_request.h"
#include "ocr/special_kind.h"
#include "ocr/special_recognition.h"

namespace lumora::special {
namespace {

constexpr std::string_view kImagePlaceholder = "{image}";
constexpr std::string_view kUrlPlaceholder = "{url}";
constexpr std::string_view kTypePlaceholder = "{type}";
constexpr std::string_view kWordsTypePlaceholder = "{wordsType}";

bool contains(std::string_view text, std::string_view marker) {
    return text.find(marker) != std::string_view::npos;
}

// The font mode sent with an office document; handwritten wins should both boxes be checked.
std::string_view wordsType(const RecognitionUi& ui) {
    // When neither box is checked the type is empty, so {wordsType} is filled with nothing and the
    // body holds "words_type=".
    std::string_view type;
    if (ui.isChecked(control::kPrintedBox)) {
        type = "print_only";
    }
    if (ui.isChecked(control::kHandwrittenBox)) {
        type = "handwring_only";  // the service's own spelling
    }
    return type;
}

std::string_view bodyForm(const SpecialKind& kind, bool webSource, bool keyMode) {
    if (webSource) {
        return keyMode ? kind.bodies.webKey : kind.bodies.webDemo;
    }
    return keyMode ? kind.bodies.localKey : kind.bodies.localDemo;
}

// The body of `form` with its placeholders filled in for this image.
std::string composeBody(RecognitionContext& context, const SpecialKind& kind, std::string_view form,
                        bool webSource, const std::string& imageRef) {
    RecognitionState& state = context.state;
    std::string body;
    while (!form.empty()) {
        // Text up to the next brace is copied as it is. A brace that starts no known placeholder
        // is copied on its own and the scan goes on after it, so "{x}" passes through unchanged.
        const std::size_t open = form.find('{');
        body += form.substr(0, open);
        if (open == std::string_view::npos) {
            break;
        }
        form.remove_prefix(open);
        if (form.starts_with(kImagePlaceholder)) {
            // The image is read or downloaded here, once per {image}. A form without it, such as a
            // web body with {url}, never fetches the image.
            state.imageBase64 =
                webSource ? base64OfDownload(context, imageRef) : base64OfFile(imageRef);
            appendPercentEncoded(body, state.imageBase64);
            form.remove_prefix(kImagePlaceholder.size());
        } else if (form.starts_with(kUrlPlaceholder)) {
            appendPercentEncoded(body, imageRef);
            form.remove_prefix(kUrlPlaceholder.size());
        } else if (form.starts_with(kTypePlaceholder)) {
            // demoTypeValue already percent-encodes the address, so it is appended as returned.
            // For an empty demoTypePath it is the encoded API host alone.
            body += service::demoTypeValue(context.hosts(), kind.demoTypePath);
            form.remove_prefix(kTypePlaceholder.size());
        } else if (form.starts_with(kWordsTypePlaceholder)) {
            body += wordsType(context.ui);
            form.remove_prefix(kWordsTypePlaceholder.size());
        } else {
            body += form.front();
            form.remove_prefix(1);
        }
    }
    return body;
}

// The first image state the answer names, told with the error icon; none named, nothing said.
void reportImageState(RecognitionContext& context, const ImageStateMessages& messages) {
    const std::string& answer = context.state.responseText;
    // The first word found wins, so an earlier state hides later ones. "unknown" is tested last.
    for (std::size_t i = 0; i < messages.size(); ++i) {
        const std::string_view word = service::kImageStateWords[i];
        if (!contains(answer, word)) {
            continue;
        }
        std::string message(messages[i]);
        // The service could not tell what is wrong: the user sees what it answered.
        if (word == service::kUnknownImageState) {
            message += answer;
        }
        context.ui.showMessage(message, message_style::kError, "错误!");
        return;
    }
}

// The line of entry `index` (1-based) of the parsed answer.
std::string entryLine(RecognitionContext& context, const SpecialKind& kind,
                      const EntryReading& reading, int index) {
    RecognitionState& state = context.state;
    // index is 1-based: entry 1 reads memberNames[0].
    const std::string& name = state.memberNames[static_cast<std::size_t>(index - 1)];
    // Read by name rather than by a path built from it: a field's name may hold a dot or be empty.
    state.itemText = state.responseJson.getMemberText(name, reading.entriesPath, true);
    state.itemJson.parse(state.itemText);
    // Without a valuePath the value is the member's own text. Otherwise the value is read from the
    // parsed entry, for example "words" of an ID-card field.
    std::string value = kind.valuePath.empty()
                            ? state.responseJson.getMemberText(name, reading.entriesPath)
                            : state.itemJson.getText(kind.valuePath);
    if (kind.printedValue) {
        value = kind.printedValue(name, std::move(value));
    }
    switch (kind.label) {
        case EntryLabel::FieldName:
            // 纯属性 removes the name only from FieldName lines; the symbol-labelled kind ignores it.
            if (context.ui.isChecked(control::kPureValuesBox)) {
                return value;
            }
            return name + "：" + value;
        case EntryLabel::FieldNameAndSymbol:
            return name + state.resultFileSymbol + value;
        case EntryLabel::None:
            break;
    }
    return value;
}

}  // namespace

void recognize(RecognitionContext& context, const SpecialKind& kind, std::string_view sourceKind,
               const std::string& imageRef, std::string_view mode) {
    RecognitionState& state = context.state;
    RecognitionUi& ui = context.ui;
    const bool keyMode = mode == kModeKey;
    const bool webSource = sourceKind == kSourceWeb;

    // Each result file holds the text of its own image, whatever the increment box says.
    const std::string source = imageRef;
    state.resultText.clear();
    if (ui.isChecked(control::kKindPrefixBox)) {
        state.resultFilePrefix = kind.resultFilePrefix;
    }
    // The stem is set before the form test, so even a kind that sends nothing updates it.
    state.resultFileStem = resultFileStemFor(sourceKind, source, state.resultFileSymbol);
    const std::string_view form = bodyForm(kind, webSource, keyMode);
    // An empty form, as with the office document in key mode, ends the run here with no request
    // and no output.
    if (form.empty()) {
        return;
    }

    state.requestBody = composeBody(context, kind, form, webSource, source);
    postRequestBody(context, keyMode ? keyModeUrl(context, kind.apiPath) : demoUrl(context));
    renderAnswer(context, kind, sourceKind, source, mode);
}

void renderAnswer(RecognitionContext& context, const SpecialKind& kind, std::string_view sourceKind,
                  const std::string& source, std::string_view mode) {
    RecognitionState& state = context.state;
    const bool keyMode = mode == kModeKey;
    // A rejected token ends the run before any echo or output. Only kinds with renewsRejectedToken
    // fetch a new token here.
    if (contains(state.responseText, service::kTokenInvalidMarker)) {
        recoverInvalidToken(context);
        if (kind.renewsRejectedToken) {
            renewAccessToken(context);
        }
        return;
    }
    if (kind.rewriteAnswer) {
        kind.rewriteAnswer(state.responseText);
    }
    echoAnswer(context, state.responseText + "\r\n" + std::string(sourceKind) + "\r\n" + source +
                            "\r\n" + std::string(mode));
    // This test runs on the raw text, before parsing. Only the exact spelling words_result_num":0
    // matches, so an answer without that member goes on to the parse and is judged by its entries.
    if (contains(state.responseText, service::kZeroEntriesMarker)) {
        if (kind.imageStates) {
            reportImageState(context, *kind.imageStates);
        }
        return;
    }

    const EntryReading& reading = keyMode ? kind.keyAnswer : kind.demoAnswer;
    state.responseJson.parse(state.responseText);
    state.memberNames.clear();
    // Only the shape the kind expects is listed. Any other value at entriesPath, or none at all,
    // leaves memberNames empty.
    if (state.responseJson.typeOf(reading.entriesPath) == kind.entriesShape) {
        state.responseJson.keys(state.memberNames, reading.entriesPath);
    }
    const int entries = static_cast<int>(state.memberNames.size());
    // With a countPath, itemCount is the announced number and can differ from the entries found.
    // For example, 7 announced with 6 fields found gives itemCount 7, while printEntries receives
    // 6.
    state.itemCount =
        reading.countPath.empty()
            ? entries
            : leadingInteger(state.responseJson.getObject(reading.countPath).toJson());
    printEntries(context, source, reading.reportsEmpty, entries,
                 [&](int index) { return entryLine(context, kind, reading, index); });
}

}  // namespace lumora::special
