// What the special kinds send: method, path with query and the exact form body for each kind,
// mode and image source, the office document's font mode, and what the key mode takes as token.

#include "ocr/special_recognition.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>

#include "ocr/control_names.h"
#include "ocr/result_output.h"
#include "ocr/service.h"
#include "support/sent_images.h"
#include "support/stand_in_service.h"

namespace lumora::test {
namespace {

struct BodyCase {
    const char* name;
    SpecialRecognition recognize;
    bool keyMode;
    bool webSource;
    std::string_view target;  // "{token}" stands for the token
    std::string_view body;    // "{port}" stands for the stand-in's port
};

void PrintTo(const BodyCase& c, std::ostream* os) {
    *os << c.name;
}

// The APIs as the demo's "type", percent-encoded.
#define API_TYPE(name) "http%3A%2F%2F127.0.0.1%3A{port}%2Frest%2F2.0%2Focr%2Fv1%2F" name
#define DATA_URL "image=data%3Aimage%2Fpng%3Bbase64%2C"
#define OFFICE_OPTIONS                                                                          \
    "&language_type=CHN_ENG&detect_direction=true&line_probability=false&words_type=print_only" \
    "&layout_analysis=false"

const BodyCase kBodyCases[] = {
    {"IdCardLocalKey", recognizeIdCard, true, false, "/rest/2.0/ocr/v1/idcard?access_token={token}",
     DATA_URL "%2Fw%3D%3D&id_card_side=front&detect_risk=true"},
    {"IdCardLocalDemo", recognizeIdCard, false, false, "/aidemo",
     DATA_URL "%2Fw%3D%3D&image_url&type=" API_TYPE("idcard") "&id_card_side=front"
                                                              "&detect_photo=false"},
    // The ID card API fetches a web image itself.
    {"IdCardWebKey", recognizeIdCard, true, true, "/rest/2.0/ocr/v1/idcard?access_token={token}",
     "url=" ENCODED_WEB_IMAGE "&id_card_side=front&detect_risk=true"},
    {"IdCardWebDemo", recognizeIdCard, false, true, "/aidemo",
     "image&image_url=" ENCODED_WEB_IMAGE "&type=" API_TYPE("idcard") "&id_card_side=front"
                                                                      "&detect_photo=false"},
    {"BankCardLocalKey", recognizeBankCard, true, false,
     "/rest/2.0/ocr/v1/bankcard?access_token={token}", DATA_URL "%2Fw%3D%3D&detect_direction=true"},
    {"BankCardLocalDemo", recognizeBankCard, false, false, "/aidemo",
     DATA_URL "%2Fw%3D%3D&image_url&type=" API_TYPE("bankcard")},
    // The bank card API takes image data only: the web image is downloaded and sent.
    {"BankCardWebKey", recognizeBankCard, true, true,
     "/rest/2.0/ocr/v1/bankcard?access_token={token}",
     DATA_URL "iVBORw%3D%3D&detect_direction=true"},
    {"BankCardWebDemo", recognizeBankCard, false, true, "/aidemo",
     "image&image_url=" ENCODED_WEB_IMAGE "&type=" API_TYPE("bankcard")},
    // Plain base64 after "image=", and two options by name alone.
    {"HandwritingLocalKey", recognizeHandwriting, true, false,
     "/rest/2.0/ocr/v1/handwriting?access_token={token}",
     "image=%2Fw%3D%3D&recognize_granularity&probability"},
    {"HandwritingLocalDemo", recognizeHandwriting, false, false, "/aidemo",
     DATA_URL "%2Fw%3D%3D&image_url&type=" API_TYPE("handwriting")},
    {"HandwritingWebKey", recognizeHandwriting, true, true,
     "/rest/2.0/ocr/v1/handwriting?access_token={token}",
     "image=iVBORw%3D%3D&recognize_granularity&probability"},
    {"HandwritingWebDemo", recognizeHandwriting, false, true, "/aidemo",
     "image&image_url=" ENCODED_WEB_IMAGE "&type=" API_TYPE("handwriting")},
    // Seals are erased from web images only.
    {"OfficeDocumentLocalDemo", recognizeOfficeDocument, false, false, "/aidemo",
     DATA_URL "%2Fw%3D%3D&image_url&type=" API_TYPE("doc_analysis_office") OFFICE_OPTIONS
     "&erase_seal=false"},
    {"OfficeDocumentWebDemo", recognizeOfficeDocument, false, true, "/aidemo",
     "image&image_url=" ENCODED_WEB_IMAGE "&type=" API_TYPE("doc_analysis_office") OFFICE_OPTIONS
     "&erase_seal=true"},
    // The licence names its function to the demo page by a word, and "url" goes alone.
    {"BusinessLicenceLocalKey", recognizeBusinessLicence, true, false,
     "/rest/2.0/ocr/v1/business_license?access_token={token}", DATA_URL "%2Fw%3D%3D&url"},
    {"BusinessLicenceLocalDemo", recognizeBusinessLicence, false, false, "/aidemo",
     DATA_URL "%2Fw%3D%3D&image_url=&type=business_license"},
    {"BusinessLicenceWebKey", recognizeBusinessLicence, true, true,
     "/rest/2.0/ocr/v1/business_license?access_token={token}", "image&url=" ENCODED_WEB_IMAGE},
    {"BusinessLicenceWebDemo", recognizeBusinessLicence, false, true, "/aidemo",
     "image&image_url=" ENCODED_WEB_IMAGE "&type=business_license"},
};

#undef API_TYPE
#undef DATA_URL
#undef OFFICE_OPTIONS

class SpecialRequest : public RecognitionTest, public ::testing::WithParamInterface<BodyCase> {};

TEST_P(SpecialRequest, SendsTheExactPathAndBody) {
    const BodyCase& c = GetParam();
    service_.server.answer(std::string(kWebImagePath), 200, std::string(kServedImage));
    state_.accessToken = answers::kTokenValue;
    const std::string image =
        c.webSource ? service_.url(kWebImagePath) : writeImage("one.png", kOneByteImage);

    c.recognize(context_, c.webSource ? kSourceWeb : kSourceLocal, image,
                c.keyMode ? kModeKey : kModeDemo);

    // A body with the served image's base64 was downloaded first.
    expectFormPost(service_, c.webSource && c.body.find("iVBORw") != c.body.npos, c.target, c.body,
                   state_.requestBody);
    // The stand-in answered with the kind's realistic answer, which printed lines.
    EXPECT_NE(ui_.output, "");
    EXPECT_TRUE(ui_.messages.empty());
}

INSTANTIATE_TEST_SUITE_P(KindModeSource, SpecialRequest, ::testing::ValuesIn(kBodyCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct FontCase {
    const char* name;
    bool printed;
    bool handwritten;
    std::string_view field;
};

void PrintTo(const FontCase& c, std::ostream* os) {
    *os << c.name;
}

class OfficeFontMode : public RecognitionTest, public ::testing::WithParamInterface<FontCase> {};

TEST_P(OfficeFontMode, ChoosesTheWordsType) {
    ui_.setChecked(control::kPrintedBox, GetParam().printed);
    ui_.setChecked(control::kHandwrittenBox, GetParam().handwritten);

    recognizeOfficeDocument(context_, kSourceLocal, writeImage("doc.png", "x"), kModeDemo);

    ASSERT_EQ(service_.server.requestCount(), 1u);
    EXPECT_NE(service_.server.lastRequest().body.find(GetParam().field), std::string::npos)
        << service_.server.lastRequest().body;
}

INSTANTIATE_TEST_SUITE_P(
    Boxes, OfficeFontMode,
    ::testing::Values(
        FontCase{"Printed", true, false, "&words_type=print_only&layout_analysis=false"},
        // Sent in the service's own spelling.
        FontCase{"Handwritten", false, true, "&words_type=handwring_only&layout_analysis=false"},
        // The boxes exclude each other in the window; should both be checked, handwritten wins.
        FontCase{"Both", true, true, "&words_type=handwring_only&layout_analysis=false"},
        FontCase{"Neither", false, false, "&words_type=&layout_analysis=false"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RecognitionTest, OfficeDocumentInKeyModeSendsAndPrintsNothing) {
    ui_.setChecked(control::kSaveResultBox, true);
    state_.resultText = "earlier\r\n";
    for (const bool web : {false, true}) {
        SCOPED_TRACE(web ? "web image" : "local file");
        const std::string image =
            web ? std::string("http://img.example.com/docs/page.png") : writeImage("doc.png", "x");
        recognizeOfficeDocument(context_, web ? kSourceWeb : kSourceLocal, image, kModeKey);

        EXPECT_EQ(service_.server.requestCount(), 0u);
        EXPECT_EQ(ui_.output, "");
        EXPECT_TRUE(ui_.messages.empty());
        // Only the result-file name parts and the result text are touched.
        EXPECT_EQ(state_.resultText, "");
        EXPECT_EQ(state_.resultFilePrefix, "办公文档_");
        EXPECT_EQ(state_.resultFileStem, web ? "img.example.com：ge.png" : "doc.png");
        EXPECT_EQ(state_.requestBody, "");
    }
    EXPECT_TRUE(resultFileNames().empty());
}

struct KindCase {
    const char* name;
    SpecialRecognition recognize;
};

void PrintTo(const KindCase& c, std::ostream* os) {
    *os << c.name;
}

class KeyModeToken : public RecognitionTest, public ::testing::WithParamInterface<KindCase> {};

// No kind fetches a token before its request: an empty one is sent as it is.
TEST_P(KeyModeToken, IsSentAsItIsEvenEmpty) {
    useKeyMode();
    state_.accessToken.clear();

    GetParam().recognize(context_, kSourceLocal, writeImage("a.png", "x"), kModeKey);

    EXPECT_TRUE(service_.requestsTo(service::kTokenPath).empty());
    ASSERT_EQ(service_.server.requestCount(), 1u);
    EXPECT_TRUE(service_.server.lastRequest().target.ends_with("?access_token="))
        << service_.server.lastRequest().target;
    EXPECT_EQ(state_.accessToken, "");
}

INSTANTIATE_TEST_SUITE_P(Kinds, KeyModeToken,
                         ::testing::Values(KindCase{"IdCard", recognizeIdCard},
                                           KindCase{"BankCard", recognizeBankCard},
                                           KindCase{"Handwriting", recognizeHandwriting},
                                           KindCase{"BusinessLicence", recognizeBusinessLicence}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace lumora::test
