/*
 * Drives MainWindow's message helpers through the WindowTest fixture. The dialog observer records
 * captions, styles and texts, and also samples window state at the moment a box shows. Most tests
 * answer with preset answers. The HTML and image-source tests instead let real QMessageBoxes open
 * and press their buttons from timers, because the window's relabel timer renames those buttons
 * only while the box is up. The output-box tests resize the shown window and compare sizes against
 * per-layout figures.
 */
#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include "app/qt_text.h"
#include "ocr/control_names.h"
#include "window_fixture.h"

namespace lumora::testing {
namespace {

// A call without a caption gets the default "信息：" caption, and the "\r\n" in the text reaches the
// box as a plain "\n".
TEST_F(WindowTest, MessagesCarryTheirCaptionOrTheDefault) {
    MainWindow& window = start();
    std::vector<dialogs::ShownBox> shown;
    dialogs::setObserver([&](const dialogs::ShownBox& box) { shown.push_back(box); });
    dialogs::presetMessageAnswers({kMessageOk, kMessageCancel});

    EXPECT_EQ(window.showMessage("出错了", message_style::kError, "错误!"), kMessageOk);
    EXPECT_EQ(window.showMessage("第一行\r\n第二行", message_style::kQuestion), kMessageCancel);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].caption, QStringLiteral("错误!"));
    EXPECT_EQ(shown[0].style, 16);
    EXPECT_EQ(shown[1].caption, QStringLiteral("信息："));
    EXPECT_EQ(shown[1].text, QStringLiteral("第一行\n第二行"));
}

// The observer samples the stay-on-top flag while the box is showing. Afterwards the flag must be
// back and the window still visible, since changing window flags can hide a widget. The second
// click proves the checkbox still toggles it off.
TEST_F(WindowTest, AWindowOnTopStepsBackWhileAMessageShows) {
    MainWindow& window = start();
    window.show();
    window.findChild<QAbstractButton*>(q(control::kTopmostBox))->click();
    EXPECT_TRUE(window.windowFlags().testFlag(Qt::WindowStaysOnTopHint));

    bool onTopWhileShown = true;
    dialogs::setObserver([&](const dialogs::ShownBox&) {
        onTopWhileShown = window.windowFlags().testFlag(Qt::WindowStaysOnTopHint);
    });
    dialogs::presetMessageAnswers({kMessageOk});
    window.showMessage("提示", message_style::kInformation);
    EXPECT_FALSE(onTopWhileShown);
    EXPECT_TRUE(window.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(window.isVisible());

    window.findChild<QAbstractButton*>(q(control::kTopmostBox))->click();
    EXPECT_FALSE(window.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
}

TEST_F(WindowTest, MessagesShowTheirTextAsItIsEvenWhenItLooksLikeHtml) {
    MainWindow& window = start();
    window.show();
    const QString echoed = QStringLiteral("返回识别结果为：<b>粗体</b> a &amp; b");
    QString shownText;
    Qt::TextFormat format = Qt::AutoText;
    // A zero-delay single shot fires inside the modal box's own event loop, after showMessage has
    // opened it. It reads the text and format, then clicks OK so that showMessage can return.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        shownText = box->text();
        format = box->textFormat();
        box->button(QMessageBox::Ok)->click();
    });
    // The echoed text holds tags and an entity; PlainText makes the box show them literally
    // instead of rendering them.
    EXPECT_EQ(window.showMessage(utf8(echoed), message_style::kPlain), kMessageOk);
    EXPECT_EQ(shownText, echoed);
    EXPECT_EQ(format, Qt::PlainText);
}

// Real message boxes, answered by pressing a button once the relabel timer has renamed it.
struct SourceCase {
    const char* name;
    const char* pressed;
    MessageResult expected;
};

class SourcePromptTest : public WindowTest, public ::testing::WithParamInterface<SourceCase> {};

TEST_P(SourcePromptTest, RelabelledButtonsAnswerAbortRetryIgnore) {
    MainWindow& window = start();
    window.show();
    QStringList seenTexts;
    bool pressed = false;
    // Polls every 20 ms until a modal box shows a button already renamed to the wanted label. The
    // pressed flag stops a second press on a later tick.
    QTimer presser;
    QObject::connect(&presser, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || pressed) {
            return;
        }
        for (QAbstractButton* button : box->findChildren<QAbstractButton*>()) {
            if (button->text() == QString::fromUtf8(GetParam().pressed)) {
                // Snapshots every button label at the moment of pressing, so the comparison below
                // sees the relabelled texts rather than the stock ones.
                seenTexts.clear();
                for (QAbstractButton* any : box->buttons()) {
                    seenTexts << any->text();
                }
                EXPECT_EQ(box->windowTitle(), QStringLiteral("信息："));
                pressed = true;
                button->click();
                return;
            }
        }
    });
    presser.start(20);

    // The prompt's text maps Retry to a local image, Ignore to a web image and Abort to
    // cancelling, and the expected results follow that mapping.
    const MessageResult result = window.askImageSource(
        "请选择图片的类型\r\n\r\n[重试]-本地图片\r\n[忽略]-网络图片\r\n[中止]-取消识别");
    EXPECT_EQ(result, GetParam().expected);
    seenTexts.sort();
    QStringList expectedTexts{QStringLiteral("取消识别(&E)"), QStringLiteral("本地图片(&B)"),
                              QStringLiteral("网络图片(&W)")};
    expectedTexts.sort();
    EXPECT_EQ(seenTexts, expectedTexts);

    // With the box gone, the next tick finds nothing and the timer stops itself.
    auto* timer = window.findChild<QTimer*>(q(control::kRelabelTimer));
    // Waits up to 2000 ms for the relabel timer to notice that the box is gone and stop itself.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !timer->isActive(); }, 2000));
}

INSTANTIATE_TEST_SUITE_P(Buttons, SourcePromptTest,
                         ::testing::Values(SourceCase{"Cancel", "取消识别(&E)", kMessageAbort},
                                           SourceCase{"LocalImage", "本地图片(&B)", kMessageRetry},
                                           SourceCase{"WebImage", "网络图片(&W)", kMessageIgnore}),
                         [](const auto& info) { return std::string(info.param.name); });

// With no prompt open, a single relabel call stops the running timer at once rather than waiting
// for a box.
TEST_F(WindowTest, RelabelTimerStopsWhenNoPromptShows) {
    MainWindow& window = start();
    auto* timer = window.findChild<QTimer*>(q(control::kRelabelTimer));
    timer->start(100);
    window.relabelSourcePrompt();
    EXPECT_FALSE(timer->isActive());
}

// Layout chooser, window size to resize to, and the output box size expected afterwards.
struct FitCase {
    const char* name;
    const WindowLayout& (*layout)();
    QSize window;
    QSize output;
};

class FitOutputTest : public WindowTest, public ::testing::WithParamInterface<FitCase> {};

TEST_P(FitOutputTest, OutputBoxFollowsTheWindowSize) {
    MainWindow& window = start(GetParam().layout());
    window.show();
    // The position is taken before resizing, so the test can check that the box only grows or
    // shrinks and never moves.
    const QPoint topLeft = window.findChild<QWidget*>(q(control::kOutputBox))->pos();
    window.resize(GetParam().window);
    QApplication::processEvents();
    const QWidget* output = window.findChild<QWidget*>(q(control::kOutputBox));
    EXPECT_EQ(output->size(), GetParam().output);
    EXPECT_EQ(output->pos(), topLeft);
}

// The wide layout keeps fixed margins of 38 by 362: for example 1000x600 gives 962x238, and
// 1137x693 gives 1099x331. The tall layout keeps 302 by 56: 958x901 gives 656x845. At 200x300 the
// height 300-362 would go negative, so it is held at 0 while the width still becomes 162.
INSTANTIATE_TEST_SUITE_P(
    Layouts, FitOutputTest,
    ::testing::Values(FitCase{"Wide1000x600", &wideLayout, {1000, 600}, {962, 238}},
                      FitCase{"WideOpening", &wideLayout, {1137, 693}, {1099, 331}},
                      FitCase{"Tall958x901", &tallLayout, {958, 901}, {656, 845}},
                      FitCase{"TooShortGivesNoHeight", &wideLayout, {200, 300}, {162, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace lumora::testing
