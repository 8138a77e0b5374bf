#pragma once

#include <QString>

#include <string>
#include <string_view>

namespace lumora {

// The program's texts are UTF-8; the widgets take QString.
inline QString qtext(std::string_view utf8) {
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

inline std::string utf8(const QString& text) {
    return text.toUtf8().toStdString();
}

}  // namespace lumora
