#pragma once

#include <string>
#include <string_view>

namespace lumora {

// Which button closed a message box.
enum MessageResult : int {
    kMessageOk = 0,
    kMessageCancel = 1,
    kMessageAbort = 2,
    kMessageRetry = 3,
    kMessageIgnore = 4,
    kMessageYes = 5,
    kMessageNo = 6,
};

// Message box styles, with the meaning of the Windows style bits the program has always used.
namespace message_style {
inline constexpr int kPlain = 0;               // OK, no icon
inline constexpr int kYesNo = 4;               // Yes and No
inline constexpr int kError = 16;              // OK, error icon
inline constexpr int kQuestion = 33;           // OK and Cancel, question icon
inline constexpr int kInformation = 64;        // OK, information icon
inline constexpr int kSourcePrompt = 0x11042;  // Abort/Retry/Ignore, information, on top
}  // namespace message_style

// What the recognition code needs of the main window: the boxes and texts it reads, the texts it
// sets, the lines it appends to the output box and the messages it shows. Controls are named by
// their object names (see control_names.h). The main window implements it; tests record.
class RecognitionUi {
  public:
    virtual ~RecognitionUi() = default;

    virtual bool isChecked(std::string_view boxName) const = 0;
    // Sets a check state directly: the box's click handler does not run.
    virtual void setChecked(std::string_view boxName, bool checked) = 0;
    virtual std::string text(std::string_view controlName) const = 0;
    virtual void setText(std::string_view controlName, std::string_view text) = 0;
    // Appends to the output box; lines carry their own "\r\n".
    virtual void appendOutput(std::string_view text) = 0;
    // A modal message box; an empty caption means "信息：".
    virtual MessageResult showMessage(std::string_view text, int style,
                                      std::string_view caption = {}) = 0;
    // Puts a text on the system clipboard.
    virtual void putOnClipboard(std::string_view text) = 0;
    // Opens a web address in the default browser; never through a shell.
    virtual void openInBrowser(std::string_view url) = 0;
};

}  // namespace lumora
