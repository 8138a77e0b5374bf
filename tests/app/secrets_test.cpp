// The Secret Key and the access token never stand in clear where someone else may look: the
// settings file, the result files, standard output and error, the output box, the hint label and
// every message, echoes included (they show the masked form).

#include <QAbstractButton>
#include <QLineEdit>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "base/codepage.h"
#include "base/encoding.h"
#include "base/file_io.h"
#include "ocr/control_names.h"
#include "ocr/service.h"
#include "support/stand_in_service.h"
#include "window_fixture.h"

namespace lumora::testing {
namespace {

constexpr std::string_view kSentinelKey = "SentinelSecretKey7f3a9c";
constexpr std::string_view kSentinelToken = "24.SentinelToken5e81d2.2592000.1.282335-1";

// Standard output and error go to a file while it lives; `text` reads what they got.
class CapturedStandardStreams {
  public:
    explicit CapturedStandardStreams(const std::filesystem::path& file)
        : file_(file), out_(::dup(STDOUT_FILENO)), err_(::dup(STDERR_FILENO)) {
        std::fflush(nullptr);
        const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        ::dup2(fd, STDOUT_FILENO);
        ::dup2(fd, STDERR_FILENO);
        ::close(fd);
    }
    CapturedStandardStreams(const CapturedStandardStreams&) = delete;
    CapturedStandardStreams& operator=(const CapturedStandardStreams&) = delete;
    ~CapturedStandardStreams() { restore(); }

    std::string text() {
        restore();
        return test::readRaw(file_);
    }

  private:
    void restore() {
        if (out_ < 0) {
            return;
        }
        std::fflush(nullptr);
        ::dup2(out_, STDOUT_FILENO);
        ::dup2(err_, STDERR_FILENO);
        ::close(out_);
        ::close(err_);
        out_ = -1;
    }

    std::filesystem::path file_;
    int out_;
    int err_;
};

// Every form a secret could take on the way out: as typed, as GBK and percent-encoded.
std::vector<std::string> formsOf(std::string_view secret) {
    return {std::string(secret), std::string(textView(convertUtf8ToGbk(secret))),
            percentEncode(secret)};
}

bool holdsASecret(std::string_view text) {
    for (const std::string_view secret : {kSentinelKey, kSentinelToken}) {
        for (const std::string& form : formsOf(secret)) {
            if (text.find(form) != std::string_view::npos) {
                return true;
            }
        }
    }
    return false;
}

class Secrets : public RecordedBoxesWindowTest {
  protected:
    void type(std::string_view edit, std::string_view text) {
        window_->findChild<QLineEdit*>(q(edit))->setText(q(text));
    }
    void click(std::string_view name) { window_->findChild<QAbstractButton*>(q(name))->click(); }
};

TEST_F(Secrets, NeitherTheSecretKeyNorTheTokenStandsAnywhereInClear) {
    service_.server.answer(std::string(service::kTokenPath), 200,
                           R"({"refresh_token":"25.x","access_token":")" +
                               std::string(kSentinelToken) +
                               R"(","session_secret":"t","expires_in":2592000})");
    const std::filesystem::path image = runDirectory_ / "a.png";
    std::ofstream(image, std::ios::binary) << "png";
    const std::filesystem::path streams =
        runDirectory_.parent_path() / (runDirectory_.filename().string() + "-streams.txt");
    {
        CapturedStandardStreams captured(streams);
        click(control::kKeyModeBox);
        type(control::kApiKeyEdit, "ApiKey1");
        type(control::kSecretKeyEdit, kSentinelKey);
        window_->setChecked(control::kEchoBox, true);
        window_->setChecked(control::kSaveResultBox, true);
        dialogs::presetFileAnswers({q(utf8FromPath(image))});
        click(control::kLocalImageButton);
        // A rejected token is forgotten and written back, also without showing it.
        service_.server.answer(std::string(service::kGeneralBasicPath), 200,
                               R"({"error_code":110,"error_msg":")" +
                                   std::string(service::kTokenInvalidMarker) + "\"}");
        dialogs::presetFileAnswers({q(utf8FromPath(image))});
        click(control::kLocalImageButton);
        const std::string standardStreams = captured.text();
        EXPECT_FALSE(holdsASecret(standardStreams)) << standardStreams;
    }
    std::filesystem::remove(streams);

    // The secrets did go out where they belong, so the checks below are not idle.
    const auto tokenRequests = service_.requestsTo(service::kTokenPath);
    ASSERT_EQ(tokenRequests.size(), 1u);
    EXPECT_NE(tokenRequests[0].target.find(kSentinelKey), std::string::npos);
    const auto recognitions = service_.requestsTo(service::kGeneralBasicPath);
    ASSERT_GE(recognitions.size(), 1u);
    EXPECT_NE(recognitions[0].target.find(kSentinelToken), std::string::npos);

    bool maskedEcho = false;
    for (const dialogs::ShownBox& box : shown_) {
        const std::string text = box.text.toStdString();
        EXPECT_FALSE(holdsASecret(text)) << text;
        maskedEcho = maskedEcho || text.starts_with("获取ATK返回识别结果为：");
    }
    EXPECT_TRUE(maskedEcho) << "the token answer was echoed";
    EXPECT_FALSE(holdsASecret(window_->text(control::kOutputBox)));
    EXPECT_FALSE(holdsASecret(window_->text(control::kHintLabel)));
    std::size_t files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(runDirectory_)) {
        if (entry.is_regular_file()) {
            ++files;
            EXPECT_FALSE(holdsASecret(test::readRaw(entry.path()))) << entry.path();
        }
    }
    EXPECT_GE(files, 3u) << "settings, key and result file";
    EXPECT_EQ(stored(service::kHostSection, "SecretKey"), kSentinelKey);
}

}  // namespace
}  // namespace lumora::testing
