// The pages of the engine throughput figures: "render DIR N L" draws N pages of L Chinese and
// English lines each (16 to 40 px) as DIR/page_NN.png with the drawn text beside them in
// DIR/page_NN.txt; "score DIR" compares each page's text with DIR/page_NN.answer (the engine's
// JSON answer) or DIR/page_NN.cli.txt (tesseract's output) and prints the characters right.

#include <QDir>
#include <QFile>
#include <QGuiApplication>

#include <nlohmann/json.hpp>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/rendered_text.h"

namespace {

const std::vector<std::string> kSentences = {
    "今天天气很好我们去公园散步",      "识别图片中的文字并输出结果",
    "北京市海淀区上地十街十号",        "本机识别引擎不需要网络连接",
    "请选择图片的类型后开始识别",      "The quick brown fox jumps over the lazy dog",
    "Lumora turns pictures into text", "Local recognition keeps the pictures on this machine",
    "会议将于下午三点在二号楼举行",    "文字识别结果保存在程序旁边的文件夹",
};

std::string readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string();
}

void writeAll(const QString& path, const std::string& bytes) {
    QFile file(path);
    if (file.open(QIODevice::WriteOnly)) {
        file.write(bytes.data(), static_cast<qint64>(bytes.size()));
    }
}

QString pageName(const QString& dir, int page, const char* suffix) {
    return QStringLiteral("%1/page_%2%3").arg(dir).arg(page, 2, 10, QChar('0')).arg(suffix);
}

int render(const QString& dir, int pages, int linesPerPage) {
    QDir().mkpath(dir);
    for (int page = 0; page < pages; ++page) {
        std::vector<std::string> lines;
        std::string text;
        for (int line = 0; line < linesPerPage; ++line) {
            lines.push_back(kSentences[(page * 3 + line * 7) % kSentences.size()]);
            text += lines.back() + "\n";
        }
        const int pixelSize = 16 + (page * 6) % 25;
        writeAll(pageName(dir, page, ".png"), lumora::test::renderedLines(lines, pixelSize));
        writeAll(pageName(dir, page, ".txt"), text);
    }
    return 0;
}

// The recognised text of a page: the engine's lines, else tesseract's output file.
std::string recognisedText(const QString& dir, int page) {
    const std::string answer = readAll(pageName(dir, page, ".answer"));
    if (!answer.empty()) {
        std::string text;
        const auto json = nlohmann::json::parse(answer, nullptr, false);
        if (json.is_object() && json.contains("words_result")) {
            for (const auto& item : json["words_result"]) {
                text += item.value("words", "") + "\n";
            }
        }
        return text;
    }
    return readAll(pageName(dir, page, ".cli.txt"));
}

int score(const QString& dir) {
    double sum = 0;
    int pages = 0;
    for (; QFile::exists(pageName(dir, pages, ".txt")); ++pages) {
        sum += lumora::test::characterAccuracy(readAll(pageName(dir, pages, ".txt")),
                                               recognisedText(dir, pages));
    }
    std::printf("%.1f %% characters right over %d pages\n", pages ? 100.0 * sum / pages : 0.0,
                pages);
    return 0;
}

}  // namespace

int main(int argc, char* argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 5 && args[1] == "render") {
        return render(args[2], args[3].toInt(), args[4].toInt());
    }
    if (args.size() == 3 && args[1] == "score") {
        return score(args[2]);
    }
    std::fprintf(stderr, "usage: engine_pages render DIR N L | engine_pages score DIR\n");
    return 2;
}
