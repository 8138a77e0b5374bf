// Hosts set for one run (a local engine started with the program) take the place of the host
// settings for every request, and the settings file keeps what it had.

#include <gtest/gtest.h>

#include "ocr/general_recognition.h"
#include "ocr/service.h"
#include "support/stand_in_service.h"

namespace lumora::test {
namespace {

TEST_F(RecognitionTest, SessionHostsAreUsedAndTheSettingsKeepTheirHosts) {
    const std::string dead = deadAddress();
    settings_.writeSetting(service::kHostSection, service::kApiHostKey, dead);
    settings_.writeSetting(service::kHostSection, service::kDemoHostKey, dead);
    context_.sessionHosts = service::ServiceHosts{service_.baseUrl(), service_.baseUrl()};
    state_.generalEndpointUrl = context_.apiUrl(service::kGeneralBasicPath);

    recognizeGeneralFile(context_, writeImage("a.png", "x"));
    useKeyMode();
    recognizeGeneralFile(context_, writeImage("a.png", "x"));

    EXPECT_EQ(service_.requestsTo(service::kDemoPath).size(), 1u);
    EXPECT_EQ(service_.requestsTo(service::kGeneralBasicPath).size(), 1u);
    EXPECT_NE(ui_.output.rfind(answers::kGeneralLines), ui_.output.find(answers::kGeneralLines));
    EXPECT_EQ(settings_.readSetting(service::kHostSection, service::kApiHostKey), dead);
    EXPECT_EQ(settings_.readSetting(service::kHostSection, service::kDemoHostKey), dead);
}

}  // namespace
}  // namespace lumora::test
