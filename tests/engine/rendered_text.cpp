/*
 * Draws test text into PNG pictures and scores recognised text against what was drawn.
 * renderedLines lays the lines out with Qt's painter on a white image sized to the widest line; it
 * needs a GUI application to exist. characterAccuracy puts both texts through comparable and turns
 * the edit distance between them into a share of the expected length.
 */
#include "engine/rendered_text.h"

#include <QBuffer>
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QString>

#include <algorithm>

namespace lumora::test {
namespace {

// NFKC first, then white space is dropped, so differences in spacing and line breaks cost nothing.
// Working in UTF-32 makes each character, Chinese ones included, a single unit for the distance.
std::u32string comparable(const std::string& text) {
    const QString normal = QString::fromStdString(text).normalized(QString::NormalizationForm_KC);
    std::u32string out;
    for (const char32_t c : normal.toStdU32String()) {
        if (!QChar::isSpace(c)) {
            out += c;
        }
    }
    return out;
}

// Levenshtein distance in one row. After row i, row[j] is the distance between the first i
// characters of a and the first j of b, and diagonal holds the value from the row before at j − 1
// before it is overwritten. For example, "ab" against "b" gives 1.
std::size_t editDistance(const std::u32string& a, const std::u32string& b) {
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) {
        row[j] = j;
    }
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t above = row[j];
            // Deleting, inserting, or replacing a character each cost 1, and replacing costs
            // nothing when the two characters are equal.
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] != b[j - 1])});
            diagonal = above;
        }
    }
    return row[b.size()];
}

}  // namespace

std::string renderedLines(const std::vector<std::string>& lines, int pixelSize) {
    QFont font(QStringLiteral("Noto Sans CJK SC"));
    font.setPixelSize(pixelSize);
    const QFontMetrics metrics(font);
    // The margin and the spacing both scale with the font: at 28 px the margin is 28 and each line
    // gets an extra 14 px on top of the font's height.
    const int margin = pixelSize;
    const int lineHeight = metrics.height() + pixelSize / 2;
    int width = 0;
    for (const std::string& line : lines) {
        width = std::max(width, metrics.horizontalAdvance(QString::fromStdString(line)));
    }
    QImage image(width + 2 * margin, static_cast<int>(lines.size()) * lineHeight + 2 * margin,
                 QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(Qt::black);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // drawText places text by its baseline, so the ascent is added to bring the top of line i
        // to margin + i × lineHeight.
        painter.drawText(margin, margin + static_cast<int>(i) * lineHeight + metrics.ascent(),
                         QString::fromStdString(lines[i]));
    }
    painter.end();
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png.toStdString();
}

double characterAccuracy(const std::string& expected, const std::string& recognised) {
    const std::u32string want = comparable(expected);
    const std::u32string got = comparable(recognised);
    // This avoids dividing by zero. Empty expected text scores 1 only when nothing was recognised
    // either.
    if (want.empty()) {
        return got.empty() ? 1.0 : 0.0;
    }
    const double wrong = static_cast<double>(editDistance(want, got));
    // The distance can exceed the expected length when extra text is recognised. For example, 4
    // expected characters and 6 edits give −0.5, which is clamped to 0.
    return std::max(0.0, 1.0 - wrong / static_cast<double>(want.size()));
}

}  // namespace lumora::test
