/*
 * Shows the program's modal boxes through Qt, mapping Windows-style message bits onto QMessageBox
 * buttons and icons, and the "|" file filter onto Qt's filter form. Each public function first
 * passes what it would show to the observer. It then takes the oldest preset answer from its own
 * queue if there is one, and shows a real box only when that queue is empty. The queues, the
 * observer and the browser hook are file-level state shared by every call, and clearPresets resets
 * all of them.
 */
#include "app/dialogs.h"

#include <QAbstractButton>
#include <QDesktopServices>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QUrl>

namespace lumora::dialogs {
namespace {

const QString kDefaultCaption = QStringLiteral("信息：");

// Answers are used first in, first out; each showMessageBox call with a non-empty queue consumes
// one.
std::deque<MessageResult> messageAnswers;
// An answer given in advance to an input or file box: confirmed with a text, or cancelled.
struct TextAnswer {
    bool confirmed = false;
    QString text;
};
// Each kind of box has its own queue, so a preset file answer is never taken by an input or folder
// box.
std::deque<TextAnswer> textAnswers;
std::deque<TextAnswer> fileAnswers;
std::deque<TextAnswer> folderAnswers;
// When set, openInBrowser hands the address to this instead of the desktop.
std::function<void(const QString&)> browserHook;

// A nullopt becomes a cancelled answer with an empty text; a value becomes a confirmed answer
// carrying it.
std::deque<TextAnswer> toTextAnswers(const std::deque<std::optional<QString>>& answers) {
    std::deque<TextAnswer> converted;
    for (const std::optional<QString>& answer : answers) {
        converted.push_back({answer.has_value(), answer.value_or(QString())});
    }
    return converted;
}

// Callers reach this only with a non-empty queue. The answer is removed whether it confirms or
// cancels, so a preset cancel uses up one entry.
std::optional<QString> takeAnswer(std::deque<TextAnswer>& answers) {
    const TextAnswer answer = answers.front();
    answers.pop_front();
    if (!answer.confirmed) {
        return std::nullopt;
    }
    return answer.text;
}
// Sees every box, answered in advance or not; askText, openFile and chooseFolder report styles -1,
// -2 and -3 so their boxes can be told apart.
std::function<void(const ShownBox&)> observer;

// The low four bits pick the buttons, the next four the icon, and 0x1000 keeps the box above other
// windows.
constexpr int kButtonsMask = 0xF;
constexpr int kIconMask = 0xF0;
constexpr int kSystemModal = 0x1000;

// A button of a message box: Qt's button, its text and what it answers.
struct MessageButton {
    QMessageBox::StandardButton button;
    const char* text;
    MessageResult result;
};

// The buttons of each Windows button style, with their Chinese texts.
std::vector<MessageButton> buttonsOf(int style) {
    const MessageButton ok{QMessageBox::Ok, "确定", kMessageOk};
    const MessageButton cancel{QMessageBox::Cancel, "取消", kMessageCancel};
    const MessageButton abort{QMessageBox::Abort, "中止(&A)", kMessageAbort};
    const MessageButton retry{QMessageBox::Retry, "重试(&R)", kMessageRetry};
    const MessageButton ignore{QMessageBox::Ignore, "忽略(&I)", kMessageIgnore};
    const MessageButton yes{QMessageBox::Yes, "是(&Y)", kMessageYes};
    const MessageButton no{QMessageBox::No, "否(&N)", kMessageNo};
    // Example: style 0x24 gives 0x24 & 0xF = 4, so yes and no. Zero or any unlisted value gives OK
    // alone.
    switch (style & kButtonsMask) {
        case 1:
            return {ok, cancel};
        case 2:
            return {abort, retry, ignore};
        case 3:
            return {yes, no, cancel};
        case 4:
            return {yes, no};
        case 5:
            return {retry, cancel};
        default:
            return {ok};
    }
}

QMessageBox::Icon iconOf(int style) {
    // Example: 0x24 & 0xF0 = 0x20 gives the question icon; unlisted values give none.
    switch (style & kIconMask) {
        case 0x10:
            return QMessageBox::Critical;
        case 0x20:
            return QMessageBox::Question;
        case 0x30:
            return QMessageBox::Warning;
        case 0x40:
            return QMessageBox::Information;
        default:
            return QMessageBox::NoIcon;
    }
}

}  // namespace

MessageResult showMessageBox(const QString& text, int style, const QString& caption) {
    const QString title = caption.isEmpty() ? kDefaultCaption : caption;
    if (observer) {
        observer({text, style, title, QString()});
    }
    // A preset answer returns without building a box, after the observer has already been told.
    if (!messageAnswers.empty()) {
        const MessageResult answer = messageAnswers.front();
        messageAnswers.pop_front();
        return answer;
    }

    QMessageBox box(iconOf(style), title, text);
    // Answers are echoed in messages: text that looks like HTML is shown as it is, not rendered.
    box.setTextFormat(Qt::PlainText);
    box.setWindowModality(Qt::ApplicationModal);
    if (style & kSystemModal) {
        box.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    }
    const std::vector<MessageButton> buttons = buttonsOf(style);
    for (const MessageButton& button : buttons) {
        // Each standard button is relabelled with its Chinese text, where & marks the letter of
        // its Alt shortcut.
        box.addButton(button.button)->setText(QString::fromUtf8(button.text));
    }
    // Esc closes the box as Cancel where there is one, and as OK on a box that has only OK.
    if (box.button(QMessageBox::Cancel)) {
        box.setEscapeButton(QMessageBox::Cancel);
    } else if (buttons.size() == 1) {
        box.setEscapeButton(QMessageBox::Ok);
    }
    box.exec();
    const QAbstractButton* clicked = box.clickedButton();
    for (const MessageButton& button : buttons) {
        if (clicked == box.button(button.button)) {
            return button.result;
        }
    }
    // When the clicked button matches none listed, a one-button box counts as OK and any other box
    // as Cancel.
    return buttons.size() == 1 ? kMessageOk : kMessageCancel;
}

std::optional<QString> askText(const QString& prompt, const QString& title,
                               const QString& prefilled) {
    // The prefilled text goes to the observer as well, so a test can check what the box would
    // start with.
    if (observer) {
        observer({prompt, -1, title, prefilled});
    }
    if (!textAnswers.empty()) {
        return takeAnswer(textAnswers);
    }
    QInputDialog dialog;
    dialog.setWindowTitle(title);
    dialog.setLabelText(prompt);
    dialog.setTextValue(prefilled);
    dialog.setInputMode(QInputDialog::TextInput);
    dialog.setOkButtonText(QStringLiteral("确定"));
    dialog.setCancelButtonText(QStringLiteral("取消"));
    dialog.setWindowModality(Qt::ApplicationModal);
    // Cancel, Esc or closing the dialog gives nothing; OK returns the text, even when it is empty.
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    return dialog.textValue();
}

namespace {

// "desc|*.a;*.b|desc2|*.*" as Qt writes it: "desc (*.a *.b);;desc2 (*)".
QString qtFilter(const QString& filter) {
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList entries;
    // Parts are taken two by two, and a trailing description without patterns is dropped. Example:
    // "图片|*.jpg;*.png" gives "图片 (*.jpg *.png)".
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1];
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        // Only the exact pattern "*.*" becomes "*"; "*.*;*.jpg" keeps its dots.
        if (patterns == QStringLiteral("*.*")) {
            patterns = QStringLiteral("*");
        }
        entries << parts[i] + QStringLiteral(" (") + patterns + QLatin1Char(')');
    }
    return entries.join(QStringLiteral(";;"));
}

}  // namespace

std::optional<QString> openFile(const QString& filter) {
    if (observer) {
        observer({filter, -2, QString(), QString()});
    }
    if (!fileAnswers.empty()) {
        return takeAnswer(fileAnswers);
    }
    const QString path =
        QFileDialog::getOpenFileName(nullptr, QString(), QString(), qtFilter(filter));
    // Qt gives an empty path when the user cancels, which is read here as nothing.
    if (path.isEmpty()) {
        return std::nullopt;
    }
    return path;
}

std::optional<QString> chooseFolder(const QString& title) {
    if (observer) {
        observer({title, -3, title, QString()});
    }
    if (!folderAnswers.empty()) {
        return takeAnswer(folderAnswers);
    }
    const QString folder = QFileDialog::getExistingDirectory(nullptr, title);
    if (folder.isEmpty()) {
        return std::nullopt;
    }
    return folder;
}

void openInBrowser(const QString& url) {
    if (browserHook) {
        browserHook(url);
        return;
    }
    // The address goes to the desktop's URL handler as a QUrl, parsed in strict mode.
    QDesktopServices::openUrl(QUrl(url, QUrl::StrictMode));
}

// Each preset call replaces its queue rather than adding to it.
void presetFolderAnswers(std::deque<std::optional<QString>> answers) {
    folderAnswers = toTextAnswers(answers);
}

void setBrowserHook(std::function<void(const QString&)> hook) {
    browserHook = std::move(hook);
}

void presetFileAnswers(std::deque<std::optional<QString>> answers) {
    fileAnswers = toTextAnswers(answers);
}

void presetMessageAnswers(std::deque<MessageResult> answers) {
    messageAnswers = std::move(answers);
}

void presetTextAnswers(std::deque<std::optional<QString>> answers) {
    textAnswers = toTextAnswers(answers);
}

void setObserver(std::function<void(const ShownBox&)> newObserver) {
    observer = std::move(newObserver);
}

// Empties every queue and drops both hooks, so the next box of any kind is shown for real.
void clearPresets() {
    messageAnswers.clear();
    textAnswers.clear();
    fileAnswers.clear();
    folderAnswers.clear();
    observer = nullptr;
    browserHook = nullptr;
}

}  // namespace lumora::dialogs
