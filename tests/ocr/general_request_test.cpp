// What general recognition sends: method, path with query and the exact form body for each mode,
// variant and image source, and the pre-check the buttons run first.

#include "ocr/general_recognition.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>

#include "ocr/control_names.h"
#include "ocr/service.h"
#include "support/sent_images.h"
#include "support/stand_in_service.h"

namespace lumora::test {
namespace {

struct RequestCase {
    const char* name;
    bool keyMode;
    bool accurate;
    bool webSource;
    std::string_view detectDirection;
    std::string_view target;  // "{token}" stands for the token
    std::string_view body;    // "{port}" stands for the stand-in's port
};

void PrintTo(const RequestCase& c, std::ostream* os) {
    *os << c.name;
}

// The two endpoints as the demo's "type", percent-encoded.
#define GENERAL_TYPE "http%3A%2F%2F127.0.0.1%3A{port}%2Frest%2F2.0%2Focr%2Fv1%2Fgeneral_basic"
#define ACCURATE_TYPE "http%3A%2F%2F127.0.0.1%3A{port}%2Frest%2F2.0%2Focr%2Fv1%2Faccurate_basic"

const RequestCase kRequestCases[] = {
    {"DemoStandardFile", false, false, false, "false", "/aidemo",
     "image=data%3Aimage%2Fpng%3Bbase64%2C%2Fw%3D%3D&image_url&type=" GENERAL_TYPE
     "&detect_direction=false"},
    {"DemoAccurateFile", false, true, false, "true", "/aidemo",
     "image=data%3Aimage%2Fpng%3Bbase64%2C%2Fw%3D%3D&image_url&type=" ACCURATE_TYPE
     "&detect_direction=true"},
    {"DemoStandardWeb", false, false, true, "false", "/aidemo",
     "image&image_url=" ENCODED_WEB_IMAGE "&type=" GENERAL_TYPE "&detect_direction=false"},
    {"DemoAccurateWeb", false, true, true, "false", "/aidemo",
     "image&image_url=" ENCODED_WEB_IMAGE "&type=" ACCURATE_TYPE "&detect_direction=false"},
    {"KeyStandardFile", true, false, false, "false",
     "/rest/2.0/ocr/v1/general_basic?access_token={token}",
     "image=%2Fw%3D%3D&language_type=CHN_ENG&detect_direction=false"},
    {"KeyAccurateFile", true, true, false, "true",
     "/rest/2.0/ocr/v1/accurate_basic?access_token={token}",
     "image=%2Fw%3D%3D&language_type=auto_detect&detect_direction=true"},
    // The standard API fetches a web image itself.
    {"KeyStandardWeb", true, false, true, "false",
     "/rest/2.0/ocr/v1/general_basic?access_token={token}",
     "url=" ENCODED_WEB_IMAGE "&language_type=CHN_ENG&detect_direction=false"},
    // The accurate API takes image data only: the image is downloaded first and sent.
    {"KeyAccurateWeb", true, true, true, "false",
     "/rest/2.0/ocr/v1/accurate_basic?access_token={token}",
     "image=iVBORw%3D%3D&language_type=auto_detect&detect_direction=false"},
};

#undef GENERAL_TYPE
#undef ACCURATE_TYPE

class GeneralRequest : public RecognitionTest, public ::testing::WithParamInterface<RequestCase> {};

TEST_P(GeneralRequest, SendsTheExactPathAndBody) {
    const RequestCase& c = GetParam();
    service_.server.answer(std::string(kWebImagePath), 200, std::string(kServedImage));
    if (c.keyMode) {
        useKeyMode();
        state_.accessToken = answers::kTokenValue;
    }
    if (c.accurate) {
        // As the variant box's click handler leaves them.
        ui_.setChecked(control::kStandardBox, false);
        ui_.setChecked(control::kAccurateBox, true);
        state_.generalEndpointUrl = context_.apiUrl(service::kAccurateBasicPath);
    }
    state_.detectDirection = c.detectDirection;

    if (c.webSource) {
        recognizeGeneralUrl(context_, service_.url(kWebImagePath));
    } else {
        recognizeGeneralFile(context_, writeImage("one.png", kOneByteImage));
    }

    // The accurate API takes image data only: the program downloads a web image first.
    expectFormPost(service_, c.keyMode && c.accurate && c.webSource, c.target, c.body,
                   state_.requestBody);
    EXPECT_EQ(state_.responseText, c.keyMode ? answers::kGeneral : answers::kDemoGeneral);
    EXPECT_NE(ui_.output.find(answers::kGeneralLines), std::string::npos) << ui_.output;
    EXPECT_TRUE(ui_.messages.empty());
}

INSTANTIATE_TEST_SUITE_P(ModeVariantSource, GeneralRequest, ::testing::ValuesIn(kRequestCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Key mode without a variant, or no mode at all: the buttons' pre-check prevents it, and the
// recognition itself neither sends anything nor asks for a token.
TEST_F(RecognitionTest, WithoutVariantOrModeNothingIsSentOrShown) {
    const std::string image = writeImage("a.png", kOneByteImage);
    for (const bool keyMode : {true, false}) {
        SCOPED_TRACE(keyMode ? "key mode, no variant" : "no mode");
        if (keyMode) {
            useKeyMode();
            ui_.setChecked(control::kStandardBox, false);
        } else {
            ui_.setChecked(control::kStandardBox, true);
            ui_.setChecked(control::kKeyModeBox, false);
            ui_.setChecked(control::kDemoModeBox, false);
        }
        recognizeGeneralFile(context_, image);
        recognizeGeneralUrl(context_, service_.url("/a.png"));
        EXPECT_EQ(service_.server.requestCount(), 0u);
        EXPECT_TRUE(ui_.messages.empty());
        EXPECT_EQ(ui_.output, "");
        EXPECT_EQ(state_.accessToken, "");
    }
    EXPECT_EQ(settings_.readSetting("参数", "access_token", "<missing>"), "<missing>");
}

struct OptionsCase {
    const char* name;
    bool standard;
    bool accurate;
    bool demo;
    bool key;
    std::string_view apiKey;
    std::string_view secretKey;
    bool expected;
    std::string_view message;  // empty: none shown
};

void PrintTo(const OptionsCase& c, std::ostream* os) {
    *os << c.name;
}

class RecognitionOptions : public RecognitionTest,
                           public ::testing::WithParamInterface<OptionsCase> {};

TEST_P(RecognitionOptions, AllowOrTellWhatIsMissing) {
    const OptionsCase& c = GetParam();
    ui_.setChecked(control::kStandardBox, c.standard);
    ui_.setChecked(control::kAccurateBox, c.accurate);
    ui_.setChecked(control::kDemoModeBox, c.demo);
    ui_.setChecked(control::kKeyModeBox, c.key);
    ui_.setText(control::kApiKeyEdit, c.apiKey);
    ui_.setText(control::kSecretKeyEdit, c.secretKey);

    EXPECT_EQ(checkRecognitionOptions(context_), c.expected);
    if (c.message.empty()) {
        EXPECT_TRUE(ui_.messages.empty());
    } else {
        ASSERT_EQ(ui_.messages.size(), 1u);
        EXPECT_EQ(ui_.messages[0].text, c.message);
        EXPECT_EQ(ui_.messages[0].style, 16);
    }
    EXPECT_EQ(service_.server.requestCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Table, RecognitionOptions,
    ::testing::Values(
        // The variant is checked before the mode.
        OptionsCase{"NoVariantNoMode", false, false, false, false, "", "", false,
                    "请先勾选识别类型!"},
        OptionsCase{"NoVariant", false, false, true, false, "", "", false, "请先勾选识别类型!"},
        OptionsCase{"NoMode", true, false, false, false, "AK", "SK", false, "请先勾选key模式!"},
        // Demo mode needs no keys.
        OptionsCase{"DemoStandard", true, false, true, false, "", "", true, ""},
        OptionsCase{"DemoAccurate", false, true, true, false, "", "", true, ""},
        OptionsCase{"KeyNoApiKey", true, false, false, true, "", "SK", false,
                    "请输入key或者更换为演示模式!"},
        OptionsCase{"KeyNoSecretKey", false, true, false, true, "AK", "", false,
                    "请输入key或者更换为演示模式!"},
        OptionsCase{"KeyBothKeys", true, false, false, true, "AK", "SK", true, ""},
        // Both mode boxes: key mode's rule applies.
        OptionsCase{"BothModesNoKeys", true, false, true, true, "", "", false,
                    "请输入key或者更换为演示模式!"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace lumora::test
