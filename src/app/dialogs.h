#pragma once

#include <QString>

#include <deque>
#include <functional>
#include <optional>

#include "ocr/recognition_ui.h"

namespace lumora::dialogs {

// A modal message box in the program's style: the Windows style bits choose the buttons and the
// icon, an empty caption gives "信息：", and the buttons carry the texts the program's prompts
// are relabelled from ("中止(&A)", "重试(&R)", "忽略(&I)", ...).
MessageResult showMessageBox(const QString& text, int style, const QString& caption);

// A modal single-line input box. Nothing when the user cancels.
std::optional<QString> askText(const QString& prompt, const QString& title,
                               const QString& prefilled);

// A modal open-file dialog; `filter` lists "description|patterns" pairs joined by "|"
// ("图片文件(*.jpg)|*.jpg|任意文件（*.*）|*.*"). Nothing when the user cancels.
std::optional<QString> openFile(const QString& filter);

// A modal folder-browse dialog with `title`. Nothing when the user cancels.
std::optional<QString> chooseFolder(const QString& title);

// Opens a web address in the default browser (never through a shell), or hands it to the hook
// a test has set.
void openInBrowser(const QString& url);

// Test seams: answers given in advance are used, in order, instead of showing a box. Every box
// asked for, answered in advance or not, is passed to the observer, if one is set.
struct ShownBox {
    QString text;
    int style = 0;
    QString caption;
    QString prefilled;  // the text an input box starts with
};
void presetMessageAnswers(std::deque<MessageResult> answers);
void presetTextAnswers(std::deque<std::optional<QString>> answers);
void presetFileAnswers(std::deque<std::optional<QString>> answers);
void presetFolderAnswers(std::deque<std::optional<QString>> answers);
void setBrowserHook(std::function<void(const QString&)> hook);
void setObserver(std::function<void(const ShownBox&)> observer);
void clearPresets();

}  // namespace lumora::dialogs
