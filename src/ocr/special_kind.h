#pragma once

#include <array>
#include <iterator>
#include <string>
#include <string_view>

#include "json/json_document.h"
#include "ocr/recognition_context.h"
#include "ocr/service.h"

// What sets one special recognition kind apart. All of them run the same steps (one image, the
// request, the token test, the echo, the entries printed and saved); a kind only says what goes
// into the steps where they differ.
namespace lumora::special {

// The four request bodies of a kind, by image source and mode, as form text with placeholders:
//   {image}      the percent-encoded base64 of the image bytes (a web image is downloaded first)
//   {url}        the percent-encoded web address, for the service to fetch itself
//   {type}       the percent-encoded address of the kind's API, naming it to the demo endpoint
//   {wordsType}  the font mode of the "印刷体" and "手写体" boxes
// An empty body means the kind sends nothing in that mode.
struct RequestBodies {
    std::string_view localKey;
    std::string_view localDemo;
    std::string_view webKey;
    std::string_view webDemo;
};

// Where an answer of one mode keeps its entries and how many it announces.
struct EntryReading {
    std::string_view entriesPath;  // where the entries are
    std::string_view countPath;    // the announced number; empty: the number of entries
    bool reportsEmpty;             // no entries print the empty-result lines
};

// How an entry's value becomes its line.
enum class EntryLabel {
    None,               // the value alone
    FieldName,          // field name, "：" and value; "纯属性" leaves the value alone
    FieldNameAndSymbol  // field name, the file-name symbol and value
};

// The messages of the card kinds for the image states, in the order of service::kImageStateWords.
using ImageStateMessages = std::array<std::string_view, std::size(service::kImageStateWords)>;

struct SpecialKind {
    std::string_view resultFilePrefix;
    std::string_view apiPath;       // the key-mode endpoint
    std::string_view demoTypePath;  // the API that {type} names
    RequestBodies bodies;
    EntryReading keyAnswer;
    EntryReading demoAnswer;
    // kJsonObject: the entries are fields, one member each; kJsonArray: lines, one element each.
    // An answer that holds anything else there has no entries.
    JsonValueKind entriesShape;
    std::string_view valuePath;  // the value inside an entry; empty: the entry itself
    EntryLabel label;
    // An answer that announces no entries: the card kinds tell the image state, the others end
    // without a word (nullptr).
    const ImageStateMessages* imageStates = nullptr;
    // Rewrites the answer text before the echo and everything after it reads it.
    void (*rewriteAnswer)(std::string& answer) = nullptr;
    // The value printed for a field, where a kind names codes.
    std::string (*printedValue)(std::string_view fieldName, std::string value) = nullptr;
    // After a rejected token, a new one is fetched at once.
    bool renewsRejectedToken = false;
};

// Recognises one image as `kind`; the arguments are those of the recognize functions.
void recognize(RecognitionContext& context, const SpecialKind& kind, std::string_view sourceKind,
               const std::string& imageRef, std::string_view mode);

// The steps after the request: the answer in responseText is tested for a rejected token, echoed
// and its entries printed and saved. `source` is the image's path or address.
void renderAnswer(RecognitionContext& context, const SpecialKind& kind, std::string_view sourceKind,
                  const std::string& source, std::string_view mode);

// The five kinds the recognize functions of special_recognition.h run.
extern const SpecialKind kIdCard;
extern const SpecialKind kBankCard;
extern const SpecialKind kHandwriting;
extern const SpecialKind kOfficeDocument;
extern const SpecialKind kBusinessLicence;

}  // namespace lumora::special
