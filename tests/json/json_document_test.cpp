/*
 * Tests for JsonDocument, a handle over one JSON value read and written through dotted paths with
 * [n] or .n indexes. Parsing must accept exactly one complete non-null value nested at most 512
 * deep. Anything else leaves the handle null, and every read on it gives "", 0 or kJsonMissing.
 * Copies of a handle share one value, while getObject and getElementObject give deep copies, and
 * parse detaches a handle from its copies. Writers refuse empty path segments and invalid JSON and
 * change nothing. getText writes numbers with 13 significant digits in printf %g style, while
 * toJson writes them as JavaScript does.
 */
#include "json/json_document.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace lumora {
namespace {

using Names = std::vector<std::string>;

JsonDocument parsed(std::string_view text) {
    JsonDocument doc;
    // EXPECT, not ASSERT: a text that does not parse marks the test failed but still returns the
    // null document, so the caller goes on and shows every later mismatch.
    EXPECT_TRUE(doc.parse(text)) << text;
    return doc;
}

Names keysOf(const JsonDocument& doc, std::string_view path = {}) {
    // Seeded with an entry so the check shows that keys() replaces the vector's contents instead
    // of appending, and that its count matches the names it left.
    Names names{"left over"};
    const int count = doc.keys(names, path);
    EXPECT_EQ(count, static_cast<int>(names.size()));
    return names;
}

// A document that holds nothing answers every read with an empty result.
void expectEmptyReads(const JsonDocument& doc) {
    EXPECT_EQ(doc.getText("a"), "");
    EXPECT_EQ(doc.getText("a", true), "");
    EXPECT_EQ(doc.getJson("a"), "");
    EXPECT_EQ(doc.getNumber("a"), 0);
    EXPECT_EQ(doc.typeOf("a"), kJsonMissing);
    EXPECT_EQ(doc.count(), 0);
    EXPECT_TRUE(keysOf(doc).empty());
    EXPECT_FALSE(doc.has("a"));
    EXPECT_EQ(doc.getElementText(0), "");
    // A sub-document of nothing writes "null", while a released handle writes "" (see
    // DestroyReleasesOnlyThisHandle).
    EXPECT_EQ(doc.getObject("a").toJson(), "null");
    EXPECT_EQ(doc.getElementObject(0).toJson(), "null");
}

// depth copies of open, then inner, then depth copies of close. For example, nested(2) is "[[]]"
// and nested(2, "{\"a\":", "}", "0") is {"a":{"a":0}}.
std::string nested(int depth, std::string_view open = "[", std::string_view close = "]",
                   std::string_view inner = {}) {
    std::string text;
    for (int i = 0; i < depth; ++i) {
        text += open;
    }
    text += inner;
    for (int i = 0; i < depth; ++i) {
        text += close;
    }
    return text;
}

// ---------------------------------------------------------------------------------------------
// Parsing

TEST(JsonDocumentParse, AcceptsEveryKindOfValueAndWritesItCompact) {
    struct Case {
        std::string_view text;
        std::string_view json;
    };
    // Each input is paired with its compact form: white space between tokens, including tabs and
    // "\r\n", disappears, and member order stays.
    const std::vector<Case> cases = {
        {R"({"a":1})", R"({"a":1})"},
        {" {\n\t\"a\" : [ 1 , 2 ] ,\r\n \"b\" : { } } ", R"({"a":[1,2],"b":{}})"},
        {"[]", "[]"},
        {R"("text")", R"("text")"},
        {"0", "0"},
        {"false", "false"},
        {"true", "true"},
        {"-12.5", "-12.5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        JsonDocument doc;
        EXPECT_TRUE(doc.parse(c.text));
        EXPECT_EQ(doc.toJson(), c.json);
    }
}

TEST(JsonDocumentParse, RefusesWhatIsNotAValueAndLeavesNull) {
    struct Case {
        std::string_view name;
        std::string text;
    };
    // Besides syntax errors, a bare null, bad or overlong UTF-8, numbers beyond a double's range,
    // and nesting past 512 levels all count as refusals. So does a NUL after a valid object, which
    // is passed by explicit length and counts as trailing text.
    const std::vector<Case> cases = {
        {"empty", ""},
        {"blank", " \n\t "},
        {"null", "null"},
        {"null in blanks", "  null  "},
        {"words", "not json"},
        {"single quotes", "{'a':1}"},
        {"bare name", "{a:1}"},
        {"trailing comma in array", "[1,]"},
        {"trailing comma in object", R"({"a":1,})"},
        {"trailing text", R"({"a":1} x)"},
        {"two values", "{} {}"},
        {"truncated object", R"({"words_result":[{"words":"abc")"},
        {"truncated string", R"({"a":"abc)"},
        {"truncated literal", "tru"},
        {"lone brace", "{"},
        {"unbalanced close", "]"},
        {"comment", "// note\n{}"},
        {"NaN", "NaN"},
        {"leading zero", "01"},
        {"raw control character in string", "\"a\x01z\""},
        {"invalid UTF-8 in string", "{\"words\":\"ab\xff\xfe\"}"},
        {"overlong UTF-8 in string", "\"\xc0\xaf\""},
        {"number too large for a double", R"({"a":1e400})"},
        {"negative number too large", "[-1e400]"},
        {"100000 open brackets", std::string(100000, '[')},
        {"100000 open objects",
         [] {
             std::string text;
             for (int i = 0; i < 100000; ++i) {
                 text += R"({"a":)";
             }
             return text;
         }()},
        {"100000 balanced brackets", nested(100000)},
        {"513 levels", nested(513)},
        {"embedded NUL", std::string("{\"a\":1}\0", 8)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        JsonDocument doc;
        bool ok = true;
        // Deep input up to 100000 levels, closed or not, must come back as a plain false and not
        // as an exception.
        EXPECT_NO_THROW(ok = doc.parse(c.text));
        EXPECT_FALSE(ok);
        EXPECT_EQ(doc.toJson(), "null");
        expectEmptyReads(doc);
    }
}

TEST(JsonDocumentParse, FailedParseDiscardsTheFormerValue) {
    JsonDocument doc = parsed(R"({"a":"old"})");
    // The refused parse leaves null, not the former object, so "a" reads empty afterwards.
    EXPECT_FALSE(doc.parse("{broken"));
    EXPECT_EQ(doc.getText("a"), "");
    EXPECT_EQ(doc.toJson(), "null");
    // The document stays usable.
    EXPECT_TRUE(doc.parse(R"({"a":"new"})"));
    EXPECT_EQ(doc.getText("a"), "new");
}

TEST(JsonDocumentParse, NestingLimitCountsOnlyRealBrackets) {
    // 512 levels is the highest accepted depth for arrays and for objects alike. Each {"a": opens
    // one level, so nested(513, ...) is one too many.
    EXPECT_TRUE(JsonDocument().parse(nested(512)));
    EXPECT_TRUE(JsonDocument().parse(nested(512, R"({"a":)", "}", "0")));
    EXPECT_FALSE(JsonDocument().parse(nested(513, R"({"a":)", "}", "0")));

    // Brackets inside strings, also after escaped quotes and backslashes, are text.
    const std::string brackets(2000, '[');
    const std::string text = R"(["\\",")" + brackets + R"(","\"[[",")" + brackets + R"("])";
    JsonDocument doc;
    ASSERT_TRUE(doc.parse(text));
    EXPECT_EQ(doc.getElementText(0), "\\");
    EXPECT_EQ(doc.getElementText(1), brackets);
    EXPECT_EQ(doc.getElementText(2), "\"[[");
}

TEST(JsonDocumentParse, TinyNumberUnderflowsToZero) {
    // 1e-400 is below the smallest double and becomes 0 instead of being refused, unlike 1e400,
    // which overflows.
    JsonDocument doc = parsed("[1e-400]");
    EXPECT_EQ(doc.toJson(), "[0]");
    EXPECT_EQ(doc.getElementText(0), "0");
}

TEST(JsonDocumentParse, FiveMegabyteAnswer) {
    // Long lines keep the element count, and so the run time under the sanitizers, modest.
    std::string line;
    while (line.size() < 400) {
        line += "识别出的一行文字 a line of recognised text, ";
    }
    std::string text = R"({"log_id":1397198040384667648,"words_result":[)";
    int lines = 0;
    // 5u << 20 is 5,242,880 bytes. Each element carries a 400-byte line, so the answer holds on
    // the order of ten thousand elements.
    while (text.size() < 5u << 20) {
        if (lines > 0) {
            text += ',';
        }
        text += R"({"words":")" + std::to_string(lines) + line + R"("})";
        ++lines;
    }
    text += R"(],"words_result_num":)" + std::to_string(lines) + "}";

    JsonDocument doc;
    bool ok = false;
    ASSERT_NO_THROW(ok = doc.parse(text));
    ASSERT_TRUE(ok);
    EXPECT_EQ(doc.count("words_result"), lines);
    EXPECT_EQ(doc.getText("words_result_num"), std::to_string(lines));
    EXPECT_EQ(doc.getElementObject(lines - 1, "words_result").getText("words"),
              std::to_string(lines - 1) + line);
    // The whole 5 MB text must come back byte for byte, the 19-digit log_id included.
    EXPECT_EQ(doc.toJson(), text);

    // One string of 5 MB as well.
    const std::string big(5u << 20, 'x');
    ASSERT_TRUE(doc.parse("\"" + big + "\""));
    EXPECT_EQ(doc.toJson().size(), big.size() + 2);
}

// ---------------------------------------------------------------------------------------------
// Answers of the service

constexpr std::string_view kGeneralAnswer =
    R"({"log_id":1397198040384667648,"direction":0,"words_result_num":2,)"
    R"("words_result":[{"words":" TSINGTAO"},{"words":"青島睥酒"}]})";

// Shaped like a general recognition answer: words_result is an array of {"words": ...} objects,
// and its first line keeps its leading space.
TEST(JsonDocumentAnswers, GeneralRecognition) {
    JsonDocument doc = parsed(kGeneralAnswer);

    // The 19-digit log_id neither breaks the parse nor loses digits in the JSON text.
    EXPECT_EQ(doc.toJson(), kGeneralAnswer);
    EXPECT_EQ(doc.typeOf("log_id"), kJsonNumber);
    // getText gives 13 significant digits, so the 19-digit id reads 1.397198040385e+18, while
    // toJson above still shows every digit.
    EXPECT_EQ(doc.getText("log_id"), "1.397198040385e+18");
    EXPECT_EQ(doc.getText("direction"), "0");
    EXPECT_EQ(doc.getText("words_result_num"), "2");
    // keys() lists names in document order, not sorted.
    EXPECT_EQ(keysOf(doc), (Names{"log_id", "direction", "words_result_num", "words_result"}));

    ASSERT_EQ(doc.typeOf("words_result"), kJsonArray);
    ASSERT_EQ(doc.count("words_result"), 2);
    std::vector<std::string> lines;
    for (int i = 0; i < doc.count("words_result"); ++i) {
        JsonDocument item = doc.getElementObject(i, "words_result");
        EXPECT_EQ(item.typeOf("words"), kJsonString);
        lines.push_back(item.getText("words"));
    }
    EXPECT_EQ(lines, (std::vector<std::string>{" TSINGTAO", "青島睥酒"}));

    EXPECT_EQ(doc.getText("words_result[1].words"), "青島睥酒");
    EXPECT_EQ(doc.getText("words_result.1.words"), "青島睥酒");
    // An element that is an object comes back as its JSON text even without the JSON flag. Passing
    // true gives the same text.
    EXPECT_EQ(doc.getElementText(1, "words_result"), R"({"words":"青島睥酒"})");
    EXPECT_EQ(doc.getElementText(0, "words_result", true), R"({"words":" TSINGTAO"})");
    EXPECT_EQ(doc.getObject("words_result_num").toJson(), "2");
    // An array read as text is its compact JSON, the same with or without the flag.
    EXPECT_EQ(doc.getText("words_result", true), R"([{"words":" TSINGTAO"},{"words":"青島睥酒"}])");
}

TEST(JsonDocumentAnswers, DemoWrapper) {
    JsonDocument doc =
        parsed(R"({"errno":0,"msg":"success","data":{"log_id":"8541528932912413316",)"
               R"("words_result_num":2,"words_result":[{"words":"第一行"},)"
               R"({"words":"Line \"two\" C:\\temp"}]}})");
    EXPECT_EQ(doc.getText("errno"), "0");
    EXPECT_EQ(doc.getText("msg"), "success");
    EXPECT_EQ(doc.typeOf("data"), kJsonObject);
    EXPECT_EQ(doc.getText("data.log_id"), "8541528932912413316");  // a string stays as written
    EXPECT_EQ(doc.getText("data.words_result[0].words"), "第一行");

    JsonDocument data = doc.getObject("data");
    EXPECT_EQ(keysOf(data), (Names{"log_id", "words_result_num", "words_result"}));
    EXPECT_EQ(data.getText("words_result_num"), "2");
    EXPECT_EQ(data.getElementText(1, "words_result"), R"({"words":"Line \"two\" C:\\temp"})");
    // getElementText keeps the JSON escapes (\" and \\), while getText on the member returns the
    // plain string.
    EXPECT_EQ(data.getElementObject(1, "words_result").getText("words"), R"(Line "two" C:\temp)");
}

TEST(JsonDocumentAnswers, IdCardMembersReadByName) {
    JsonDocument doc =
        parsed(R"({"log_id":1397198040384667648,"words_result":{)"
               R"("住址":{"location":{"top":251,"left":179,"width":397,"height":61},)"
               R"("words":"湖北省武汉市洪山区珞喻路1037号"},)"
               R"("公民身份号码":{"location":{"top":421,"left":336,"width":433,"height":41},)"
               R"("words":"420111199001011234"},)"
               R"("出生":{"words":"19900101"},"姓名":{"words":"张三"},)"
               R"("性别":{"words":"男"},"民族":{"words":"汉"}},)"
               R"("words_result_num":6,"image_status":"normal","idcard_number_type":1})");

    EXPECT_EQ(doc.typeOf("words_result"), kJsonObject);
    EXPECT_EQ(doc.count("words_result"), 6);

    // The way the card workflow reads it: names in the order of the answer, then each member.
    Names names{"stale"};
    // The card answer's words_result is an object keyed by field name. keys() returns 6 names and
    // clears the stale entry.
    ASSERT_EQ(doc.keys(names, "words_result"), 6);
    std::vector<std::pair<std::string, std::string>> fields;
    for (const std::string& name : names) {
        // The path is built by joining the name with a dot, which works here because no field name
        // holds a dot or bracket. getMemberText covers names that do.
        JsonDocument item = doc.getObject("words_result." + name);
        fields.emplace_back(name, item.getText("words"));
    }
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"住址", "湖北省武汉市洪山区珞喻路1037号"},
        {"公民身份号码", "420111199001011234"},
        {"出生", "19900101"},
        {"姓名", "张三"},
        {"性别", "男"},
        {"民族", "汉"},
    };
    EXPECT_EQ(fields, expected);

    EXPECT_EQ(doc.getText("words_result.公民身份号码.words"), "420111199001011234");
    EXPECT_EQ(doc.getText("words_result.住址.location.left"), "179");
    EXPECT_TRUE(doc.has("words_result.民族"));
    EXPECT_FALSE(doc.has("words_result.签发机关"));
    // A field the card lacks reads as "" through any depth of path, with no error.
    EXPECT_EQ(doc.getText("words_result.签发机关.words"), "");
    EXPECT_EQ(doc.getText("image_status"), "normal");
}

TEST(JsonDocumentAnswers, ErrorAnswer) {
    JsonDocument doc =
        parsed(R"({"error_code":110,"error_msg":"Access token invalid or no longer valid"})");
    EXPECT_TRUE(doc.has("error_code"));
    EXPECT_FALSE(doc.has("words_result"));
    EXPECT_EQ(doc.typeOf("error_code"), kJsonNumber);
    EXPECT_EQ(doc.getText("error_code"), "110");
    EXPECT_EQ(doc.getNumber("error_code"), 110);
    EXPECT_EQ(doc.getText("error_msg"), "Access token invalid or no longer valid");
    EXPECT_EQ(doc.count("words_result"), 0);
}

// ---------------------------------------------------------------------------------------------
// Reading

constexpr std::string_view kSample =
    R"({"int":110,"half":0.5,"float":37.5,"third":0.3333333333333333,"big":1e21,"neg":-0.25,)"
    R"("wide":123456789012345,"tiny":1.5e-7,"str":"text","empty":"","nul":null,"yes":true,)"
    R"("no":false,"obj":{"a":1,"b":[1,2]},"arr":[["x","y"],{"k":"v"}],"名前":{"值":"中文"},)"
    R"("0":"zero","a[0]":"literal"})";

TEST(JsonDocumentRead, GetTextPlainAndAsJson) {
    struct Case {
        std::string_view path;
        std::string_view text;
        std::string_view json;
    };
    // Each path is checked three ways: as text, as JSON through the flag, and through getJson.
    // "third" shows 13 digits as text but the shortest exact form, 16 digits, as JSON. "nul" is ""
    // as text but null as JSON. The root holds members named "0" and "a[0]", which these paths
    // reach by those names.
    const std::vector<Case> cases = {
        {"int", "110", "110"},
        {"half", "0.5", "0.5"},
        {"float", "37.5", "37.5"},
        {"third", "0.3333333333333", "0.3333333333333333"},
        {"big", "1e+21", "1e+21"},
        {"neg", "-0.25", "-0.25"},
        {"wide", "1.234567890123e+14", "123456789012345"},
        {"tiny", "1.5e-07", "1.5e-7"},
        {"str", "text", R"("text")"},
        {"empty", "", R"("")"},
        {"nul", "", "null"},
        {"yes", "true", "true"},
        {"no", "false", "false"},
        {"obj", R"({"a":1,"b":[1,2]})", R"({"a":1,"b":[1,2]})"},
        {"obj.b", "[1,2]", "[1,2]"},
        {"obj.b[1]", "2", "2"},
        {"obj.b.1", "2", "2"},
        {"arr[0][1]", "y", R"("y")"},
        {"arr.0.1", "y", R"("y")"},
        {"arr[1].k", "v", R"("v")"},
        {"arr.1.k", "v", R"("v")"},
        {"名前.值", "中文", R"("中文")"},
        {"0", "zero", R"("zero")"},
        {"a[0]", "literal", R"("literal")"},
        // Nothing there.
        {"missing", "", ""},
        {"obj.missing", "", ""},
        {"obj.b[2]", "", ""},
        {"obj.b[-1]", "", ""},
        {"obj.b.2", "", ""},
        {"obj.a.b", "", ""},
        {"int.x", "", ""},
        {"nul.x", "", ""},
        {"", "", ""},
        {"obj.", "", ""},
        {".obj", "", ""},
        {"obj..a", "", ""},
        {"[", "", ""},
        {"]", "", ""},
        {"obj.b[", "", ""},
        {"obj.b[1", "", ""},
        {"obj.b]1[", "", ""},
        {"obj.b[]", "", ""},
        {"obj.b[x]", "", ""},
        {"obj.b[1]]", "", ""},
        {"obj.b[1][0]", "", ""},
        {"obj.b[99999999999999999999999]", "", ""},
        {"obj.b.99999999999999999999999", "", ""},
        {"\xff\xfe", "", ""},
    };
    const JsonDocument doc = parsed(kSample);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(doc.getText(c.path), c.text);
        EXPECT_EQ(doc.getText(c.path, true), c.json);
        EXPECT_EQ(doc.getJson(c.path), c.json);
    }
}

TEST(JsonDocumentRead, TypeOf) {
    struct Case {
        std::string_view path;
        JsonValueKind kind;
    };
    // null counts as missing, and true and false as kJsonOther, not as a kind of their own.
    const std::vector<Case> cases = {
        {"str", kJsonString},  {"empty", kJsonString},    {"int", kJsonNumber},
        {"half", kJsonNumber}, {"obj", kJsonObject},      {"名前", kJsonObject},
        {"arr", kJsonArray},   {"obj.b", kJsonArray},     {"arr[1]", kJsonObject},
        {"nul", kJsonMissing}, {"missing", kJsonMissing}, {"obj.b[5]", kJsonMissing},
        {"yes", kJsonOther},   {"no", kJsonOther},
    };
    const JsonDocument doc = parsed(kSample);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(doc.typeOf(c.path), c.kind);
    }
}

TEST(JsonDocumentRead, GetNumberOnlyReadsNumbers) {
    // Only numbers convert. A string, a boolean, or a missing path gives 0.
    const JsonDocument doc = parsed(kSample);
    EXPECT_EQ(doc.getNumber("float"), 37.5);
    EXPECT_EQ(doc.getNumber("obj.b[1]"), 2);
    EXPECT_EQ(doc.getNumber("str"), 0);
    EXPECT_EQ(doc.getNumber("yes"), 0);
    EXPECT_EQ(doc.getNumber("missing"), 0);
    EXPECT_EQ(doc.getNumber(""), 0);
}

TEST(JsonDocumentRead, HasMeansPresentAndNotNull) {
    struct Case {
        std::string_view key;
        bool present;
    };
    // An empty string and false are present. Only null and absent members count as missing.
    const std::vector<Case> cases = {
        {"str", true},      {"empty", true},    {"no", true},      {"int", true},
        {"obj.a", true},    {"obj.b[0]", true}, {"名前.值", true}, {"nul", false},
        {"missing", false}, {"obj.z", false},   {"", false},       {"obj.b[9]", false},
    };
    const JsonDocument doc = parsed(kSample);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(doc.has(c.key), c.present);
    }
}

TEST(JsonDocumentRead, KeysAndCountArePlainCounts) {
    struct Case {
        std::string_view text;
        std::string_view path;
        Names names;
    };
    // An array lists its indexes as the names "0", "1" and so on. Names such as "a,b" or
    // toJSONString are ordinary keys. A primitive, null, or missing path has no names and a count
    // of 0.
    const std::vector<Case> cases = {
        {R"({"a":1,"b":2,"c":3})", "", {"a", "b", "c"}},
        {R"({"z":1,"a":2,"m":3})", "", {"z", "a", "m"}},
        {"{}", "", {}},
        {R"(["x","y"])", "", {"0", "1"}},
        {"[]", "", {}},
        {R"({"toJSONString":1,"parseJSON":2,"a,b":3})", "", {"toJSONString", "parseJSON", "a,b"}},
        {R"({"o":{"x":1,"y":{"z":2}}})", "o", {"x", "y"}},
        {R"({"o":{"x":1,"y":{"z":2}}})", "o.y", {"z"}},
        {R"({"o":[[1,2,3]]})", "o[0]", {"0", "1", "2"}},
        {R"({"o":"text"})", "o", {}},
        {R"({"o":12})", "o", {}},
        {R"({"o":null})", "o", {}},
        {R"({"o":{}})", "missing", {}},
        {R"("text")", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " @ " + std::string(c.path));
        const JsonDocument doc = parsed(c.text);
        EXPECT_EQ(keysOf(doc, c.path), c.names);
        // count() returns a double, so the expected size is converted before comparing.
        EXPECT_EQ(doc.count(c.path), static_cast<double>(c.names.size()));
    }
}

// getMemberText takes the member name apart from the path, so a name with a dot, brackets, digits,
// or no characters at all reaches its own member. On an array the name is read as an index, so "2"
// on a two-element list is empty.
TEST(JsonDocumentRead, EveryNameKeysListsReadsBackItsOwnValue) {
    // Names a path would split or refuse: a dot, brackets, nothing at all, digits.
    const JsonDocument doc =
        parsed(R"({"o":{"a.b":"dot","x[0]":"brackets","":"empty","7":{"w":1},"a":{"b":"no"}},)"
               R"("l":["first",{"w":2}]})");
    struct Case {
        std::string_view path;
        std::string_view name;
        std::string_view text;
        std::string_view json;
    };
    const Case cases[] = {
        {"o", "a.b", "dot", R"("dot")"},
        {"o", "x[0]", "brackets", R"("brackets")"},
        {"o", "", "empty", R"("empty")"},
        {"o", "7", R"({"w":1})", R"({"w":1})"},
        {"l", "0", "first", R"("first")"},
        {"l", "1", R"({"w":2})", R"({"w":2})"},
        {"l", "2", "", ""},
        {"o", "missing", "", ""},
        {"missing", "a", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.path) + " / " + std::string(c.name));
        EXPECT_EQ(doc.getMemberText(c.name, c.path), c.text);
        EXPECT_EQ(doc.getMemberText(c.name, c.path, true), c.json);
    }
    Names names;
    doc.keys(names, "o");
    // Every name keys() reports, the empty name included, must read back a value through
    // getMemberText.
    for (const std::string& name : names) {
        EXPECT_FALSE(doc.getMemberText(name, "o", true).empty()) << name;
    }
    // With no path the name is looked up in the root object.
    EXPECT_EQ(parsed(R"({"a.b":"top"})").getMemberText("a.b"), "top");
}

TEST(JsonDocumentRead, NumbersInJsonTextAsJavaScriptWritesThem) {
    struct Case {
        std::string_view text;
        std::string_view json;
    };
    // Trailing zeros and -0 drop away, and the exponent letter is normalised. Plain notation holds
    // from 1e-6 up to just below 1e21, and exponent form is used outside that range. Non-integers
    // use the shortest digits that read back to the same double. Integers within 64 bits, such as
    // -9007199254740993 or 18446744073709551615, keep every digit, while wider ones become
    // doubles.
    const std::vector<Case> cases = {
        {"[1.0]", "[1]"},
        {"[2.50]", "[2.5]"},
        {"[-0.0]", "[0]"},
        {"[0.1]", "[0.1]"},
        {"[1E2]", "[100]"},
        {"[0.000001]", "[0.000001]"},
        {"[1e-7]", "[1e-7]"},
        {"[1e20]", "[100000000000000000000]"},
        {"[1e21]", "[1e+21]"},
        {"[1.5e300]", "[1.5e+300]"},
        {"[-2.5e-300]", "[-2.5e-300]"},
        {"[123456789012345678901234]", "[1.2345678901234569e+23]"},
        {"[1.397198040385e18]", "[1397198040385000000]"},
        {"[-0.00000123]", "[-0.00000123]"},
        {"[0.0000001234]", "[1.234e-7]"},
        {"[0.1e-5]", "[0.000001]"},
        {"[1234567.125]", "[1234567.125]"},
        {"[4.35]", "[4.35]"},
        {"[5e-324]", "[5e-324]"},
        {"[1.7976931348623157e308]", "[1.7976931348623157e+308]"},
        {"[-9007199254740993]", "[-9007199254740993]"},
        {"[18446744073709551615]", "[18446744073709551615]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(parsed(c.text).toJson(), c.json);
    }
}

TEST(JsonDocumentRead, StringsInJsonTextAsJavaScriptWritesThem) {
    // Quotes, backslashes and control characters escaped; "/" and non-ASCII text as they are.
    const std::string text = R"(["q\"b\\s\/n\nt\t\u0001\u001F é 中 \ud83d\ude00"])";
    const std::string json = "[\"q\\\"b\\\\s/n\\nt\\t\\u0001\\u001f é 中 😀\"]";
    const JsonDocument doc = parsed(text);
    EXPECT_EQ(doc.toJson(), json);
    EXPECT_EQ(doc.getElementText(0), "q\"b\\s/n\nt\t\x01\x1f é 中 😀");
}

// ---------------------------------------------------------------------------------------------
// Handles and sub-documents

TEST(JsonDocumentHandles, CopySharesTheValue) {
    JsonDocument first = parsed(R"({"a":"1"})");
    JsonDocument second = first.copy();
    // copy() and copy construction both give another handle on the same value, so setText, push,
    // and clear through any one of the three show in all.
    JsonDocument third = second;  // copying the object is the same as `copy`

    first.setText("a", "changed");
    EXPECT_EQ(second.getText("a"), "changed");
    third.push("x", "list");
    EXPECT_EQ(first.getText("list[0]"), "x");
    second.clear();
    EXPECT_EQ(first.toJson(), "{}");
    EXPECT_EQ(third.toJson(), "{}");
}

TEST(JsonDocumentHandles, ParseDetachesFromCopies) {
    JsonDocument first = parsed(R"({"a":"old"})");
    JsonDocument second = first.copy();

    // parse gives first a new value of its own, and second keeps the old one. The later setText on
    // first does not reach second either.
    ASSERT_TRUE(first.parse(R"({"a":"new"})"));
    EXPECT_EQ(first.getText("a"), "new");
    EXPECT_EQ(second.getText("a"), "old");

    first.setText("a", "changed");
    EXPECT_EQ(second.getText("a"), "old");

    // A failed parse detaches as well.
    JsonDocument third = second.copy();
    EXPECT_FALSE(third.parse("{"));
    EXPECT_EQ(second.getText("a"), "old");
}

TEST(JsonDocumentHandles, DestroyReleasesOnlyThisHandle) {
    JsonDocument first = parsed(R"({"a":"kept"})");
    JsonDocument second = first.copy();
    // destroy() releases only this handle. Afterwards toJson gives "" (not "null"), parse is
    // refused, and every write below is ignored.
    first.destroy();

    EXPECT_EQ(second.getText("a"), "kept");
    EXPECT_EQ(first.toJson(), "");
    expectEmptyReads(first);
    EXPECT_FALSE(first.parse(R"({"a":1})"));
    // Writes on a released handle go nowhere.
    first.setText("a", "x");
    first.setNumber("n", 1);
    first.push("x");
    first.assign("x");
    first.reset(kJsonArray);
    first.clear();
    expectEmptyReads(first);
    EXPECT_EQ(second.toJson(), R"({"a":"kept"})");
}

TEST(JsonDocumentHandles, SubDocumentsAreDeepCopies) {
    JsonDocument doc = parsed(R"({"o":{"x":[1]},"l":[{"w":"a"}]})");

    // getObject returns a deep copy. Writes to it stay out of doc, and setText replacing "l" in
    // doc leaves the element copy intact.
    JsonDocument object = doc.getObject("o");
    object.setText("y", "new");
    // push takes the value first and the path second, so this appends the string "2" to the array
    // x.
    object.push("2", "x");
    EXPECT_EQ(doc.toJson(), R"({"o":{"x":[1]},"l":[{"w":"a"}]})");
    EXPECT_EQ(object.toJson(), R"({"x":[1,"2"],"y":"new"})");

    JsonDocument element = doc.getElementObject(0, "l");
    doc.setText("l", "replaced");
    EXPECT_EQ(element.toJson(), R"({"w":"a"})");
    element.setText("w", "b");
    EXPECT_EQ(doc.getText("l"), "replaced");

    // A copy of a sub-document shares with the sub-document, not with its source.
    JsonDocument again = object.copy();
    // A handle copied from a sub-document shares the sub-document's value, so clearing it empties
    // object but leaves doc.
    again.clear();
    EXPECT_EQ(object.toJson(), "{}");
    EXPECT_EQ(doc.getText("o.x[0]"), "1");
}

TEST(JsonDocumentHandles, SubDocumentOfNothingReadsEmpty) {
    const JsonDocument doc = parsed(R"({"a":{"b":1},"l":[1,2],"n":null})");
    // A missing member, a missing leaf, the empty path, a null member, and an index past the end
    // all give a null sub-document that reads empty.
    for (std::string_view path : {"missing", "a.missing", "", "n", "l[7]"}) {
        SCOPED_TRACE(path);
        const JsonDocument sub = doc.getObject(path);
        EXPECT_EQ(sub.toJson(), "null");
        expectEmptyReads(sub);
    }
    // A negative index, one just past the end, and 2^30 all behave like a missing element.
    for (int index : {-1, 2, 1 << 30}) {
        SCOPED_TRACE(index);
        expectEmptyReads(doc.getElementObject(index, "l"));
        EXPECT_EQ(doc.getElementText(index, "l"), "");
        EXPECT_EQ(doc.getElementText(index, "l", true), "");
    }
    expectEmptyReads(doc.getElementObject(0, "missing"));
}

TEST(JsonDocumentHandles, SubDocumentOfAPrimitive) {
    const JsonDocument doc = parsed(R"({"n":5,"s":"x","b":false,"l":[7,"y"]})");
    // A sub-document may hold a primitive, and then its toJson is just that value.
    EXPECT_EQ(doc.getObject("n").toJson(), "5");
    EXPECT_EQ(doc.getObject("s").toJson(), R"("x")");
    EXPECT_EQ(doc.getObject("b").toJson(), "false");
    EXPECT_EQ(doc.getElementObject(0, "l").toJson(), "7");
    EXPECT_EQ(doc.getElementObject(1, "l").toJson(), R"("y")");
}

// ---------------------------------------------------------------------------------------------
// Writing

TEST(JsonDocumentWrite, SetTextKeepsTheValueAsData) {
    // The values include quotes, backslashes, text that looks like escapes or code, control bytes,
    // and a NUL passed by explicit length. Each must be stored as a string and survive toJson and
    // a new parse byte for byte.
    const std::vector<std::string> values = {
        R"(say "hi")",  R"(C:\path\to\)",     R"(\")",
        R"(\u0041)",    "two\nlines\r\n",     std::string("nul\0inside", 10),
        "\x01\x1f\x7f", R"("}); da={}; ({")", "'); throw 1; //",
        "</script>",    "公民身份号码",       "",
    };
    for (const std::string& value : values) {
        SCOPED_TRACE(value);
        JsonDocument doc = parsed(R"({"other":1})");
        doc.setText("v", value);
        EXPECT_EQ(doc.typeOf("v"), kJsonString);
        EXPECT_EQ(doc.getText("v"), value);
        EXPECT_EQ(doc.getText("other"), "1");

        // The JSON text carries it unchanged into another document.
        const JsonDocument back = parsed(doc.toJson());
        EXPECT_EQ(back.getText("v"), value);
        // A new member goes after the existing ones, so "v" follows "other".
        EXPECT_EQ(keysOf(back), (Names{"other", "v"}));
    }
}

TEST(JsonDocumentWrite, PathsWithAnEmptySegmentAreRefusedOnWriteAndRead) {
    for (const char* path : {".a", "a.", "a..b", ".", ".."}) {
        SCOPED_TRACE(path);
        JsonDocument doc = parsed(R"({"a":{"b":"x"}})");
        // An empty segment makes every writer refuse. No object is created on the way, and the
        // document stays as parsed.
        doc.setText(path, "v");
        doc.setNumber(path, 7);
        doc.setJson(path, "[1]");
        // Nothing was written anywhere, and nothing is read.
        EXPECT_EQ(doc.toJson(), R"({"a":{"b":"x"}})");
        EXPECT_EQ(doc.getText(path), "");
        EXPECT_EQ(doc.typeOf(path), kJsonMissing);
    }
}

TEST(JsonDocumentWrite, SetTextAsJsonAndSetJson) {
    JsonDocument doc;
    // With the flag true the value is parsed as JSON and stored as an object, so its members are
    // reachable by path.
    doc.setText("o", R"({"x":[1,2]})", true);
    EXPECT_EQ(doc.typeOf("o"), kJsonObject);
    EXPECT_EQ(doc.getText("o.x[1]"), "2");

    doc.setText("e", "", true);  // an empty JSON text is an empty object
    EXPECT_EQ(doc.getText("e"), "{}");

    doc.setJson("s", R"("quoted")");
    EXPECT_EQ(doc.typeOf("s"), kJsonString);
    EXPECT_EQ(doc.getText("s"), "quoted");

    doc.setJson("l", "[true,null]");
    EXPECT_EQ(doc.getText("l"), "[true,null]");

    // Replacing keeps the member where it was.
    doc.setJson("o", "3");
    // "o" is now the number 3 in its old first place, and "e" reads {} because setText with an
    // empty JSON text stored an empty object.
    EXPECT_EQ(doc.toJson(), R"({"o":3,"e":{},"s":"quoted","l":[true,null]})");

    // Deeper keys reach into existing objects.
    doc.setText("e.inner", "v");
    EXPECT_EQ(doc.getText("e.inner"), "v");

    // Invalid JSON, an empty key or a key through something missing changes nothing.
    const std::string before = doc.toJson();
    // setJson refuses an empty text, unlike setText with the JSON flag. Text nested 600 deep is
    // refused by the 512 limit, and a path through a missing member, a number, or a missing array
    // index changes nothing.
    doc.setJson("o", "{broken");
    doc.setJson("o", "");
    doc.setText("o", "[1,", true);
    doc.setJson("o", nested(600));
    doc.setText("", "x");
    doc.setJson("", "1");
    doc.setText("missing.inner", "x");
    doc.setText("o.inner", "x");  // o is a number
    doc.setText("l[5]", "x");
    EXPECT_EQ(doc.toJson(), before);
}

// The number is rounded to 13 significant digits before it is stored, so the JSON text shows the
// rounding as well. For example, 123456789012345 becomes 123456789012300, and 0.1 + 0.2 becomes
// exactly 0.3.
TEST(JsonDocumentWrite, SetNumberRoundsToThirteenDigits) {
    struct Case {
        double value;
        std::string_view text;
        std::string_view json;
    };
    const std::vector<Case> cases = {
        {110, "110", "110"},
        {37.5, "37.5", "37.5"},
        {-2.25, "-2.25", "-2.25"},
        {0, "0", "0"},
        {1.0 / 3, "0.3333333333333", "0.3333333333333"},
        {0.1 + 0.2, "0.3", "0.3"},
        {123456789012345, "1.234567890123e+14", "123456789012300"},
        {1397198040384667648.0, "1.397198040385e+18", "1397198040385000000"},
        {1e21, "1e+21", "1e+21"},
        {2.5e-8, "2.5e-08", "2.5e-8"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        JsonDocument doc;
        doc.setNumber("n", c.value);
        EXPECT_EQ(doc.typeOf("n"), kJsonNumber);
        EXPECT_EQ(doc.getText("n"), c.text);
        EXPECT_EQ(doc.getText("n", true), c.json);
    }

    // Values with no number text are not stored.
    JsonDocument doc;
    // NaN and infinity have no JSON number text and are not stored, and an empty key is refused,
    // so the document stays {}.
    doc.setNumber("nan", std::numeric_limits<double>::quiet_NaN());
    doc.setNumber("inf", std::numeric_limits<double>::infinity());
    doc.setNumber("", 1);
    EXPECT_EQ(doc.toJson(), "{}");
}

TEST(JsonDocumentWrite, PushMakesAnArrayWhenNeeded) {
    JsonDocument doc = parsed(R"({"s":"text","l":[1],"o":{"k":1}})");
    // A missing member becomes a new array. Later pushes append to it, and new members go after
    // "o".
    doc.push("a", "new");
    doc.push("b", "new");
    // Pushing onto a string or number replaces that value with an array holding only the pushed
    // item, and the old "text" and 1 are gone.
    doc.push("x", "s");                   // a string becomes an array
    doc.push("2", "l");                   // appended as a string
    doc.push(R"({"w":"v"})", "l", true);  // appended as JSON
    doc.push("y", "o.sub");               // a new member of a nested object
    doc.push("z", "o.k");                 // a number becomes an array
    EXPECT_EQ(doc.toJson(),
              R"({"s":["x"],"l":[1,"2",{"w":"v"}],"o":{"k":["z"],"sub":["y"]},"new":["a","b"]})");

    // Invalid JSON still turns the target into an array but adds nothing.
    doc.push("{", "s", true);
    // A missing "fresh" is created as an empty array even though the invalid JSON adds nothing.
    doc.push("{", "fresh", true);
    EXPECT_EQ(doc.getText("s"), R"(["x"])");
    EXPECT_EQ(doc.getText("fresh"), "[]");

    // Without a path the whole value is the target.
    doc.push(R"("quoted")");
    // With no path the root object is replaced by an array, and the pushed text is stored as a
    // string with its quotes escaped.
    EXPECT_EQ(doc.toJson(), R"(["\"quoted\""])");
    doc.push("[1]", {}, true);
    EXPECT_EQ(doc.toJson(), R"(["\"quoted\"",[1]])");

    // A path through something missing is left alone.
    doc.push("x", "missing.inner");
    // The parent "missing" does not exist, so nothing is created and the root array keeps its 2
    // elements.
    EXPECT_EQ(doc.count(), 2);

    // After a failed parse the null value becomes an array.
    JsonDocument empty;
    // The refused "null" leaves a null root, and push turns that into an array.
    EXPECT_FALSE(empty.parse("null"));
    empty.push("first");
    EXPECT_EQ(empty.toJson(), R"(["first"])");
}

TEST(JsonDocumentWrite, SetElement) {
    JsonDocument doc = parsed(R"(["a","b"])");
    doc.setElement(1, "B");
    // Writing at index 4 of a 2-element array pads 2 and 3 with null. A negative index, invalid
    // JSON, and 2^30 are ignored.
    doc.setElement(4, R"({"k":1})", true);  // past the end: the gap holds nulls
    doc.setElement(-1, "negative");
    doc.setElement(0, "{", true);
    doc.setElement(1 << 30, "too far");
    EXPECT_EQ(doc.toJson(), R"(["a","B",null,null,{"k":1}])");
    EXPECT_EQ(doc.getElementText(2), "");
    EXPECT_EQ(doc.getElementText(4, {}, true), R"({"k":1})");

    // On an object the index names a member.
    JsonDocument object = parsed(R"({"a":1})");
    // On an object the index becomes the member name "2", and getElementText(2) reads it back by
    // that name.
    object.setElement(2, "two");
    EXPECT_EQ(object.toJson(), R"({"a":1,"2":"two"})");
    EXPECT_EQ(object.getElementText(2), "two");

    // On anything else nothing happens.
    JsonDocument text = parsed(R"("s")");
    text.setElement(0, "x");
    EXPECT_EQ(text.toJson(), R"("s")");
}

TEST(JsonDocumentWrite, RemoveElementCountsNegativeIndexesFromTheEnd) {
    struct Case {
        int index;
        std::string_view json;
    };
    // Worked on ["a","b","c","d"]: -1 removes "d" and -4 removes "a". -100 and INT_MIN, past the
    // front, remove "a" as well. 4 and INT_MAX, past the end, remove nothing.
    const std::vector<Case> cases = {
        {0, R"(["b","c","d"])"},
        {2, R"(["a","b","d"])"},
        {3, R"(["a","b","c"])"},
        {-1, R"(["a","b","c"])"},
        {-2, R"(["a","b","d"])"},
        {-4, R"(["b","c","d"])"},
        {-100, R"(["b","c","d"])"},
        {4, R"(["a","b","c","d"])"},
        {std::numeric_limits<int>::max(), R"(["a","b","c","d"])"},
        {std::numeric_limits<int>::min(), R"(["b","c","d"])"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        JsonDocument doc = parsed(R"(["a","b","c","d"])");
        doc.removeElement(c.index);
        EXPECT_EQ(doc.toJson(), c.json);
    }

    // An object, an empty array, and a string are left unchanged.
    for (std::string_view text : {R"({"0":"a"})", "[]", R"("abc")"}) {
        SCOPED_TRACE(text);
        JsonDocument doc = parsed(text);
        doc.removeElement(0);
        EXPECT_EQ(doc.toJson(), text);
    }
}

TEST(JsonDocumentWrite, ResetKinds) {
    struct Case {
        int kind;
        std::string_view json;
    };
    // Only kJsonObject and kJsonArray change the value, and kJsonMissing also gives {}. Any other
    // kind, including 1 and 99, leaves the object. The change shows through the shared copy, so
    // reset works on the shared value in place.
    const std::vector<Case> cases = {
        {kJsonMissing, "{}"},        {kJsonObject, "{}"},         {kJsonArray, "[]"},
        {kJsonNumber, R"({"a":1})"}, {kJsonString, R"({"a":1})"}, {kJsonOther, R"({"a":1})"},
        {1, R"({"a":1})"},           {99, R"({"a":1})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        JsonDocument doc = parsed(R"({"a":1})");
        JsonDocument shared = doc.copy();
        doc.reset(c.kind);
        EXPECT_EQ(shared.toJson(), c.json);
    }
}

TEST(JsonDocumentWrite, AssignReplacesTheWholeValue) {
    JsonDocument doc = parsed(R"({"a":1})");
    JsonDocument shared = doc.copy();

    // Without the flag the text is stored as a string, so the shared copy shows it quoted and
    // escaped.
    doc.assign(R"({"not":"parsed"})");
    EXPECT_EQ(shared.toJson(), R"("{\"not\":\"parsed\"}")");

    doc.assign(R"({"b":[1,2]})", true);
    EXPECT_EQ(shared.getText("b[1]"), "2");

    // An empty text with the flag gives {}. After the unfinished "[1", shared still reads {}, and
    // a JSON null makes the value null, which reads empty everywhere.
    doc.assign("", true);
    EXPECT_EQ(shared.toJson(), "{}");

    doc.assign("[1", true);
    EXPECT_EQ(shared.toJson(), "{}");

    doc.assign("null", true);
    EXPECT_EQ(shared.toJson(), "null");
    expectEmptyReads(shared);
}

TEST(JsonDocumentWrite, ClearLeavesAnEmptyObject) {
    for (std::string_view text : {R"({"a":1})", "[1,2]", R"("s")", "3"}) {
        SCOPED_TRACE(text);
        JsonDocument doc = parsed(text);
        // clear() gives {} whatever kind the value was, and the document stays writable.
        doc.clear();
        EXPECT_EQ(doc.toJson(), "{}");
        EXPECT_EQ(doc.count(), 0);
        doc.setText("a", "again");
        EXPECT_EQ(doc.getText("a"), "again");
    }
}

TEST(JsonDocumentWrite, NewDocumentIsAnEmptyObject) {
    // A new document starts as {}, not null, while a refused parse leaves null.
    JsonDocument doc;
    EXPECT_EQ(doc.toJson(), "{}");
    EXPECT_EQ(doc.count(), 0);
    EXPECT_TRUE(keysOf(doc).empty());
    doc.setText("名", "值");
    EXPECT_EQ(doc.toJson(), R"({"名":"值"})");
}

TEST(JsonDocumentWrite, InvalidUtf8WrittenAsTextStillGivesValidJson) {
    JsonDocument doc;
    // The bad byte is stored and read back unchanged, and a key that is only a lone lead byte is
    // accepted as well.
    doc.setText("bad", "ab\xff");
    doc.setText("\xc3", "v");
    EXPECT_EQ(doc.getText("bad"), "ab\xff");
    std::string json;
    // toJson must not throw. It writes U+FFFD for the bad byte, so its output parses again.
    ASSERT_NO_THROW(json = doc.toJson());
    JsonDocument back;
    EXPECT_TRUE(back.parse(json)) << json;
    EXPECT_EQ(back.getText("bad"), "ab\xef\xbf\xbd");  // U+FFFD in place of the bad byte
}

}  // namespace
}  // namespace lumora
