// The clipboard monitor through the real window against the stand-in service: switching it on
// and off, which clipboard texts count as new, and no second recognition of a text whose
// recognition is still running.

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QTest>
#include <QTimer>

#include <deque>
#include <string>
#include <vector>

#include "ocr/control_names.h"
#include "ocr/service.h"
#include "window_fixture.h"

namespace lumora::testing {
namespace {

// The exact confirmation text the watch box shows before switching on. Tests compare shown boxes
// with it to tell it apart from a pre-check message.
const QString kQuestion = QStringLiteral(
    "开启监视剪贴板url后，只要复制了包含有http的网址，软件就会自动进行文字识别。\n\n"
    "是否确定开启[监视剪贴板url]？");

class ClipboardMonitor : public RecordedBoxesWindowTest {
  protected:
    // Clears the clipboard so that text left by an earlier test is not taken as new.
    ClipboardMonitor() { QApplication::clipboard()->clear(); }

    void copy(const QString& text) { QApplication::clipboard()->setText(text); }
    // Calls the poll directly instead of waiting for the timer, so each test decides when a tick
    // happens.
    void copyAndPoll(const QString& text) {
        copy(text);
        window_->pollClipboard();
    }
    QAbstractButton* box() const {
        return window_->findChild<QAbstractButton*>(q(control::kWatchClipboardBox));
    }
    QTimer* timer() const { return window_->findChild<QTimer*>(q(control::kClipboardTimer)); }
    std::size_t recognitions() const { return service_.requestsTo(service::kDemoPath).size(); }
    QString address(const char* name) const {
        return QString::fromStdString(service_.url(std::string("/") + name));
    }
};

TEST_F(ClipboardMonitor, ANewAddressIsRecognisedOnce) {
    // Neither the second poll with nothing changed nor a re-copy of the same address starts
    // another recognition.
    copyAndPoll(address("t.png"));
    window_->pollClipboard();
    copyAndPoll(address("t.png"));
    EXPECT_EQ(recognitions(), 1u);
    EXPECT_EQ(state_.seenClipboardText, service_.url("/t.png"));
    EXPECT_NE(service_.requestsTo(service::kDemoPath)[0].body.find("image_url=http"),
              std::string::npos);
}

TEST_F(ClipboardMonitor, PartOfAnEarlierTextIsIgnoredALongerOneRecognised) {
    const QString url = address("picture.png");
    copyAndPoll(url);
    // chopped(4) drops ".png", leaving text contained in the seen one, which is ignored. The text
    // surrounding the full address is longer, so it counts as new.
    copyAndPoll(url.chopped(4));
    EXPECT_EQ(recognitions(), 1u);
    copyAndPoll(QStringLiteral("see ") + url + QStringLiteral(" now"));
    EXPECT_EQ(recognitions(), 2u);
}

struct IgnoredCase {
    const char* name;
    QString text;
};

// Lets test output show the case's name instead of the value's bytes.
void PrintTo(const IgnoredCase& c, std::ostream* os) {
    *os << c.name;
}

class IgnoredClipboard : public ClipboardMonitor,
                         public ::testing::WithParamInterface<IgnoredCase> {};

TEST_P(IgnoredClipboard, StartsNothing) {
    copyAndPoll(GetParam().text);
    window_->pollClipboard();
    EXPECT_EQ(recognitions(), 0u);
    EXPECT_EQ(state_.seenClipboardText, "");
}

QString binaryLooking() {
    QString text;
    // Makes 1,048,576 characters, each 1 + (i * 7919) % 0xD7FF, so every code unit lies between 1
    // and 0xD7FF: never a null and never a surrogate. For example, i = 1 gives 7920.
    for (int i = 0; i < 1 << 20; ++i) {
        text.append(QChar(static_cast<char16_t>(1 + (static_cast<unsigned>(i) * 7919u) % 0xD7FFu)));
    }
    // Replaces any "http" the sequence happens to spell, so the text never contains that marker.
    return text.replace(QStringLiteral("http"), QStringLiteral("xxxx"));
}

// 10 << 20 makes the TenMegabytes case 10,485,760 x characters long. The generator names each case
// after its name field.
INSTANTIATE_TEST_SUITE_P(
    Texts, IgnoredClipboard,
    ::testing::Values(IgnoredCase{"CapitalHttp", QStringLiteral("HTTP://127.0.0.1/t.png")},
                      IgnoredCase{"Empty", QString()},
                      IgnoredCase{"TenMegabytes", QString(10 << 20, QLatin1Char('x'))},
                      IgnoredCase{"BinaryLooking", binaryLooking()}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ClipboardMonitor, ATextStillBeingRecognisedIsNotStartedAgain) {
    // With the echo box on, the first recognition shows a box. onBox_ polls twice while that box
    // is open, and neither poll may start a second request.
    window_->setChecked(control::kEchoBox, true);
    // Ticks arrive while the echo of the first recognition waits for the user.
    onBox_ = [this](const dialogs::ShownBox&) {
        window_->pollClipboard();
        window_->pollClipboard();
    };
    copyAndPoll(address("t.png"));
    EXPECT_EQ(recognitions(), 1u);
    EXPECT_EQ(state_.seenClipboardText, service_.url("/t.png"));
}

TEST_F(ClipboardMonitor, OkStartsTheTimerWhichRecognisesACopiedAddress) {
    dialogs::presetMessageAnswers({kMessageOk});
    box()->click();
    ASSERT_EQ(shown_.size(), 1u);
    EXPECT_EQ(shown_[0].text, kQuestion);
    EXPECT_EQ(shown_[0].style, 33);
    EXPECT_TRUE(box()->isChecked());
    EXPECT_TRUE(timer()->isActive());
    EXPECT_EQ(timer()->interval(), 300);

    // A tick of the 300 ms timer has to notice the copy, so qWaitFor spins the event loop for up
    // to 5 seconds.
    copy(address("t.png"));
    EXPECT_TRUE(QTest::qWaitFor([this] { return recognitions() == 1; }, 5000));

    // Switching off stops the timer; what was seen is kept.
    box()->click();
    EXPECT_FALSE(timer()->isActive());
    EXPECT_EQ(state_.seenClipboardText, service_.url("/t.png"));
}

TEST_F(ClipboardMonitor, CancelLeavesTheBoxUncheckedAndNothingWatched) {
    dialogs::presetMessageAnswers({kMessageCancel});
    box()->click();
    EXPECT_FALSE(box()->isChecked());
    EXPECT_FALSE(timer()->isActive());
}

TEST_F(ClipboardMonitor, AFailedPreCheckUnchecksTheBox) {
    // Unchecking both variants makes the click fail a pre-check: one message is shown, and it is
    // not the question.
    window_->setChecked(control::kStandardBox, false);
    window_->setChecked(control::kAccurateBox, false);
    box()->click();
    EXPECT_FALSE(box()->isChecked());
    EXPECT_FALSE(timer()->isActive());
    ASSERT_EQ(shown_.size(), 1u);
    EXPECT_NE(shown_[0].text, kQuestion);
}

}  // namespace
}  // namespace lumora::testing
