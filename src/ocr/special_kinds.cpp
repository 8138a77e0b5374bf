/*
 * Defines the five special kinds as data for special::recognize and gives each kind its own
 * recognize entry point. The shared steps read a kind's request bodies, answer paths and labelling
 * choices. The two card kinds also carry image-state messages that line up by index with
 * service::kImageStateWords. The bank card adds a rewrite of the answer text and a printer for the
 * card-type code.
 */
#include "base/text_tools.h"
#include "ocr/special_kind.h"
#include "ocr/special_recognition.h"

namespace lumora {
namespace {

using special::EntryLabel;
using special::ImageStateMessages;
using special::SpecialKind;

// Message i answers kImageStateWords[i]. An extra message fails to compile; a missing one is left
// empty. The last message ends in a colon because reportImageState appends the answer text to it.
constexpr ImageStateMessages kIdCardImageStates = {
    "上传的图片中不包含身份证",
    "身份证模糊",
    "其他类型证照",
    "身份证关键字段反光或过曝",
    "身份证欠曝（亮度过低）",
    "身份证正面所有字段全为空，您选择的可能不是身份证照片",
    "未知状态\r\n返回的内容为:",
};

// The same states in the same order as the ID card's list.
constexpr ImageStateMessages kBankCardImageStates = {
    "上传的图片中不包含银行卡信息",
    "银行卡模糊",
    "其他类型证照",
    "银行卡关键字段反光或过曝",
    "银行卡欠曝（亮度过低）",
    "银行卡正面所有字段全为空，您选择的可能不是银行卡照片",
    "未知状态\r\n返回的内容为:",
};

// The bank card's answer as the user reads it: card numbers without spaces, "空" for an empty
// value, and the fields under Chinese names.
void rewriteBankCardAnswer(std::string& answer) {
    // Spaces are removed from the whole answer, not only from the card number. This runs before
    // the empty-value step, so a value made only of spaces becomes "" and then "空".
    replaceAll(answer, " ", "");
    replaceAll(answer, "\"\"", "\"空\"");
    // The renamed keys are the printed field names, because entryLine prints member names as they
    // stand. bankCardValue compares against the new card-type name.
    replaceAll(answer, "bank_card_number", "银行卡卡号");
    replaceAll(answer, "valid_date", "有效期");
    replaceAll(answer, "bank_card_type", "银行卡类型");
    replaceAll(answer, "bank_name", "银行名");
}

constexpr std::string_view kCardTypeField = "银行卡类型";

// The card type by name; a code the list does not know prints as it came.
std::string bankCardValue(std::string_view fieldName, std::string value) {
    constexpr std::string_view kCardTypes[] = {
        "不能识别", "借记卡", "贷记卡（原信用卡大部分为贷记卡）", "准贷记卡", "预付费卡",
    };
    // Only a single digit inside the list maps: "2" gives the third name, while "5", "12" or an
    // empty value print unchanged.
    if (fieldName == kCardTypeField && value.size() == 1 && value[0] >= '0' &&
        value[0] < '0' + static_cast<int>(std::size(kCardTypes))) {
        return std::string(kCardTypes[value[0] - '0']);
    }
    return value;
}

}  // namespace

namespace special {

// The key answer and the demo answer nest the fields one level apart. Only the demo answer prints
// the empty-result lines.
const SpecialKind kIdCard{
    .resultFilePrefix = "身份证_",
    .apiPath = service::kIdCardPath,
    .demoTypePath = service::kIdCardPath,
    .bodies =
        {
            .localKey = "image=data%3Aimage%2Fpng%3Bbase64%2C{image}"
                        "&id_card_side=front&detect_risk=true",
            .localDemo = "image=data%3Aimage%2Fpng%3Bbase64%2C{image}&image_url&type={type}"
                         "&id_card_side=front&detect_photo=false",
            .webKey = "url={url}&id_card_side=front&detect_risk=true",
            .webDemo = "image&image_url={url}&type={type}&id_card_side=front&detect_photo=false",
        },
    .keyAnswer = {"words_result", "words_result_num", false},
    .demoAnswer = {"data.words_result", "data.words_result_num", true},
    .entriesShape = kJsonObject,
    .valuePath = "words",
    .label = EntryLabel::FieldName,
    .imageStates = &kIdCardImageStates,
};

// valuePath is empty because each field of "result" is a plain value, read directly by name. No
// count member is read, so the count is the number of fields.
const SpecialKind kBankCard{
    .resultFilePrefix = "银行卡_",
    .apiPath = service::kBankCardPath,
    .demoTypePath = service::kBankCardPath,
    .bodies =
        {
            // The bank card API takes image data only: a web image is downloaded and sent.
            .localKey = "image=data%3Aimage%2Fpng%3Bbase64%2C{image}&detect_direction=true",
            .localDemo = "image=data%3Aimage%2Fpng%3Bbase64%2C{image}&image_url&type={type}",
            .webKey = "image=data%3Aimage%2Fpng%3Bbase64%2C{image}&detect_direction=true",
            .webDemo = "image&image_url={url}&type={type}",
        },
    .keyAnswer = {"result", "", false},
    .demoAnswer = {"data.result", "", true},
    .entriesShape = kJsonObject,
    .valuePath = "",
    .label = EntryLabel::FieldName,
    .imageStates = &kBankCardImageStates,
    .rewriteAnswer = rewriteBankCardAnswer,
    .printedValue = bankCardValue,
};

// Entries are the array's elements, each printed as its "words" text with no label.
const SpecialKind kHandwriting{
    .resultFilePrefix = "手写文字_",
    .apiPath = service::kHandwritingPath,
    .demoTypePath = service::kHandwritingPath,
    .bodies =
        {
            // Key mode sends plain base64, and two options by name alone.
            .localKey = "image={image}&recognize_granularity&probability",
            .localDemo = "image=data%3Aimage%2Fpng%3Bbase64%2C{image}&image_url&type={type}",
            .webKey = "image={image}&recognize_granularity&probability",
            .webDemo = "image&image_url={url}&type={type}",
        },
    .keyAnswer = {"words_result", "", false},
    .demoAnswer = {"data.words_result", "", true},
    .entriesShape = kJsonArray,
    .valuePath = "words",
    .label = EntryLabel::None,
};

// With no API path and empty key bodies, recognize returns in key mode before anything is sent.
// Each entry's text is at words.word inside the element.
const SpecialKind kOfficeDocument{
    .resultFilePrefix = "办公文档_",
    .apiPath = {},
    .demoTypePath = service::kOfficeDocumentPath,
    .bodies =
        {
            .localKey = {},
            // Seals are erased from web images only.
            .localDemo = "image=data%3Aimage%2Fpng%3Bbase64%2C{image}&image_url&type={type}"
                         "&language_type=CHN_ENG&detect_direction=true&line_probability=false"
                         "&words_type={wordsType}&layout_analysis=false&erase_seal=false",
            .webKey = {},
            .webDemo = "image&image_url={url}&type={type}"
                       "&language_type=CHN_ENG&detect_direction=true&line_probability=false"
                       "&words_type={wordsType}&layout_analysis=false&erase_seal=true",
        },
    .keyAnswer = {},
    .demoAnswer = {"data.results", "", true},
    .entriesShape = kJsonArray,
    .valuePath = "words.word",
    .label = EntryLabel::None,
};

// The only kind whose key answer prints the empty-result lines and whose rejected token is renewed
// at once. Its demo bodies name the kind by type=business_license, so demoTypePath stays empty and
// {type} never appears.
const SpecialKind kBusinessLicence{
    .resultFilePrefix = "营业执照_",
    .apiPath = service::kBusinessLicensePath,
    .demoTypePath = {},
    .bodies =
        {
            // The demo endpoint knows this kind by a word rather than by its API's address.
            .localKey = "image=data%3Aimage%2Fpng%3Bbase64%2C{image}&url",
            .localDemo =
                "image=data%3Aimage%2Fpng%3Bbase64%2C{image}&image_url=&type=business_license",
            .webKey = "image&url={url}",
            .webDemo = "image&image_url={url}&type=business_license",
        },
    .keyAnswer = {"words_result", "words_result_num", true},
    .demoAnswer = {"data.words_result", "", true},
    .entriesShape = kJsonObject,
    .valuePath = "words",
    .label = EntryLabel::FieldNameAndSymbol,
    .renewsRejectedToken = true,
};

}  // namespace special

// Each wrapper matches the SpecialRecognition signature, so a caller can pick a kind through a
// function pointer.
void recognizeIdCard(RecognitionContext& context, std::string_view sourceKind,
                     const std::string& imageRef, std::string_view mode) {
    special::recognize(context, special::kIdCard, sourceKind, imageRef, mode);
}

void recognizeBankCard(RecognitionContext& context, std::string_view sourceKind,
                       const std::string& imageRef, std::string_view mode) {
    special::recognize(context, special::kBankCard, sourceKind, imageRef, mode);
}

void recognizeHandwriting(RecognitionContext& context, std::string_view sourceKind,
                          const std::string& imageRef, std::string_view mode) {
    special::recognize(context, special::kHandwriting, sourceKind, imageRef, mode);
}

void recognizeOfficeDocument(RecognitionContext& context, std::string_view sourceKind,
                             const std::string& imageRef, std::string_view mode) {
    special::recognize(context, special::kOfficeDocument, sourceKind, imageRef, mode);
}

void recognizeBusinessLicence(RecognitionContext& context, std::string_view sourceKind,
                              const std::string& imageRef, std::string_view mode) {
    special::recognize(context, special::kBusinessLicence, sourceKind, imageRef, mode);
}

}  // namespace lumora
