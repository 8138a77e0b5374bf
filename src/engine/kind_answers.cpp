/*
 * Turns the text lines read from a picture into JSON answers shaped like the cloud's, one shape
 * per recognition kind. It also maps REST paths and demo type names onto those kinds. kKindPaths
 * is the one table both lookups search, in order, and kindAnswer dispatches on the kind to one
 * builder per answer shape. Each builder starts from answerStart, which sets the log id and, when
 * asked, the direction, and then adds counts and results. The card and licence builders rely on
 * the card_fields helpers for labelled fields, numbers, dates and bank names.
 */
#include "engine/kind_answers.h"

#include <algorithm>
#include <string>

#include "engine/card_fields.h"

namespace lumora::engine {
namespace {

struct KindPath {
    std::string_view path;
    RecognitionKind kind;
};

// Both lookups return the first matching entry; the two general paths both map to GeneralText.
constexpr KindPath kKindPaths[] = {
    {service::kGeneralBasicPath, RecognitionKind::GeneralText},
    {service::kAccurateBasicPath, RecognitionKind::GeneralText},
    {service::kHandwritingPath, RecognitionKind::Handwriting},
    {service::kOfficeDocumentPath, RecognitionKind::OfficeDocument},
    {service::kIdCardPath, RecognitionKind::IdCard},
    {service::kBankCardPath, RecognitionKind::BankCard},
    {service::kBusinessLicensePath, RecognitionKind::BusinessLicence},
};

Json location(const PixelBox& box) {
    return Json{{"top", box.top}, {"left", box.left}, {"width", box.width}, {"height", box.height}};
}

// Every answer gets a fresh log id; the direction member appears only when requested.
Json answerStart(bool withDirection) {
    Json answer{{"log_id", newLogId()}};
    if (withDirection) {
        answer["direction"] = 0;  // pictures are read as they stand
    }
    return answer;
}

// Handwriting passes withLocation true and general text passes false. Every line becomes an item,
// including one with empty text, so words_result_num equals the number of lines.
Json textAnswer(const std::vector<RecognizedLine>& lines, bool withLocation, bool withDirection) {
    Json items = Json::array();
    for (const RecognizedLine& line : lines) {
        Json item;
        if (withLocation) {
            item["location"] = location(line.box);
        }
        item["words"] = line.text;
        items.push_back(std::move(item));
    }
    Json answer = answerStart(withDirection);
    answer["words_result_num"] = items.size();
    answer["words_result"] = std::move(items);
    return answer;
}

// Every line is reported as printed text with its box, and this shape always carries the
// direction, whatever the request asked.
Json officeDocumentAnswer(const std::vector<RecognizedLine>& lines) {
    Json results = Json::array();
    for (const RecognizedLine& line : lines) {
        results.push_back(
            {{"words_type", "print"},
             {"words", {{"word", line.text}, {"words_location", location(line.box)}}}});
    }
    Json answer = answerStart(true);
    answer["results_num"] = results.size();
    answer["results"] = std::move(results);
    return answer;
}

// Fields as members named by the card or licence, each {"location", "words"}.
Json fieldMembers(const std::vector<ReadField>& fields) {
    // Assigning by member name means a later field with the same member replaces an earlier one;
    // several licence labels share one member, such as 法人 and 地址.
    Json members = Json::object();
    for (const ReadField& field : fields) {
        members[field.member] = {{"location", location(field.box)}, {"words", field.value}};
    }
    return members;
}

// Adds a newline after each line, so whole-picture searches see the line breaks rather than text
// run together.
std::string allText(const std::vector<RecognizedLine>& lines) {
    std::string text;
    for (const RecognizedLine& line : lines) {
        text += line.text;
        text += '\n';
    }
    return text;
}

Json idCardAnswer(const std::vector<RecognizedLine>& lines) {
    static const std::vector<FieldLabel> kLabels = {
        {"姓名", "姓名"}, {"性别", "性别"},       {"民族", "民族"},
        {"出生", "出生"}, {"住址", "住址", true}, {"公民身份号码", "公民身份号码"},
    };
    std::vector<ReadField> fields = labelledFields(lines, kLabels);
    // The number is taken only when its check character fits, wherever the label was read.
    const std::string number = findIdentityNumber(allText(lines));
    // The labelled reading of the number is always discarded, so the member appears at most once
    // and only from the whole-text search.
    std::erase_if(fields, [](const ReadField& f) { return f.member == "公民身份号码"; });
    if (!number.empty()) {
        // The box comes from the first line that yields the same number on its own. When no single
        // line does, for example when the number was split across two lines, the box stays a
        // default PixelBox.
        const auto line = std::find_if(lines.begin(), lines.end(), [&](const RecognizedLine& l) {
            return findIdentityNumber(l.text) == number;
        });
        fields.push_back({"公民身份号码", number, line == lines.end() ? PixelBox{} : line->box});
    }
    for (ReadField& field : fields) {
        if (field.member == "出生") {
            // The birth value is rewritten by compactDate before it is reported.
            field.value = compactDate(field.value);
        }
    }
    Json answer = answerStart(true);
    // The status is "normal" as soon as any field was read; the number type is 1 with a number and
    // -1 without.
    answer["image_status"] = fields.empty() ? "non_idcard" : "normal";
    answer["idcard_number_type"] = number.empty() ? -1 : 1;
    answer["words_result_num"] = fields.size();
    answer["words_result"] = fieldMembers(fields);
    return answer;
}

Json bankCardAnswer(const std::vector<RecognizedLine>& lines) {
    const std::string text = allText(lines);
    const std::string number = findCardNumber(text);
    Json answer = answerStart(true);
    if (number.empty()) {
        // No card number: the picture states what it is not, and there are no entries.
        answer["image_status"] = "non_idcard";
        answer["words_result_num"] = 0;
        answer["result"] = Json::object();
        return answer;
    }
    // The bank name is derived from the number alone and the valid date from the whole text; the
    // holder name is always empty.
    answer["result"] = {
        {"bank_card_number", groupedCardNumber(number)},
        {"valid_date", findValidDate(text)},
        {"bank_card_type", 0},  // debit or credit cannot be told from the picture
        {"bank_name", bankNameFor(number)},
        {"holder_name", ""},
    };
    return answer;
}

Json businessLicenceAnswer(const std::vector<RecognizedLine>& lines) {
    static const std::vector<FieldLabel> kLabels = {
        {"统一社会信用代码", "社会信用代码"},
        {"名称", "单位名称"},
        {"类型", "类型"},
        {"法定代表人", "法人"},
        {"经营者", "法人"},
        {"负责人", "法人"},
        {"住所", "地址", true},
        {"营业场所", "地址", true},
        {"经营场所", "地址", true},
        {"注册资本", "注册资本"},
        {"成立日期", "成立日期"},
        {"营业期限", "有效期"},
        {"经营范围", "经营范围", true},
        {"登记机关", "登记机关"},
    };
    const std::vector<ReadField> fields = labelledFields(lines, kLabels);
    // Licence answers carry no direction member, whatever the request asked.
    Json answer = answerStart(false);
    answer["words_result_num"] = fields.size();
    answer["words_result"] = fieldMembers(fields);
    return answer;
}

}  // namespace

std::optional<RecognitionKind> kindForPath(std::string_view path) {
    for (const KindPath& entry : kKindPaths) {
        // Only an exact match of the whole path counts.
        if (entry.path == path) {
            return entry.kind;
        }
    }
    return std::nullopt;
}

std::optional<RecognitionKind> kindForDemoType(std::string_view type) {
    for (const KindPath& entry : kKindPaths) {
        // For a path ending in "/business_license" the word is "business_license". A path without
        // '/' is compared whole, because npos + 1 wraps to 0.
        const std::string_view word = entry.path.substr(entry.path.rfind('/') + 1);
        // ends_with also accepts a full address that includes scheme and host in front of the
        // path.
        if (type == word || type.ends_with(entry.path)) {
            return entry.kind;
        }
    }
    return std::nullopt;
}

Json kindAnswer(RecognitionKind kind, const std::vector<RecognizedLine>& lines,
                bool withDirection) {
    switch (kind) {
        case RecognitionKind::GeneralText:
            return textAnswer(lines, false, withDirection);
        case RecognitionKind::Handwriting:
            return textAnswer(lines, true, withDirection);
        case RecognitionKind::OfficeDocument:
            return officeDocumentAnswer(lines);
        case RecognitionKind::IdCard:
            return idCardAnswer(lines);
        case RecognitionKind::BankCard:
            return bankCardAnswer(lines);
        case RecognitionKind::BusinessLicence:
            return businessLicenceAnswer(lines);
    }
    // Reached only for a value outside the enumerators, which falls back to the plain text answer.
    return textAnswer(lines, false, withDirection);
}

}  // namespace lumora::engine
