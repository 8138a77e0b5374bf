/*
 * Finds the --local-engine option and runs the engine process for as long as a LocalEngine lives.
 * The constructor starts it on port 0 and takes its address from the first line it prints. The
 * destructor ends it, first by asking and then by force.
 */
#include "app/local_engine.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QStringList>

#include <string_view>

namespace lumora {
namespace {

constexpr std::string_view kOption = "--local-engine";
// Loading the model takes well under a second; a slow disk gets more.
constexpr int kStartLimitMs = 30'000;
constexpr int kStopLimitMs = 5'000;

QString engineProgram(const QString& given) {
    if (!given.isEmpty()) {
        return given;
    }
    const QString beside = QCoreApplication::applicationDirPath() + "/lumora-engine";
    return QFileInfo(beside).isExecutable() ? beside : QStringLiteral("lumora-engine");
}

}  // namespace

std::optional<QString> localEngineOption(int argc, char* argv[]) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == kOption) {
            return QString();
        }
        // Only the form with "=" counts. The index is in range, since an argument equal to the
        // option already returned. The suffix's data ends at argv's own NUL.
        if (argument.starts_with(kOption) && argument[kOption.size()] == '=') {
            return QString::fromLocal8Bit(argument.substr(kOption.size() + 1).data());
        }
    }
    return std::nullopt;
}

LocalEngine::LocalEngine(const QString& program) {
    // The engine's messages go where Lumora's go; its first output line is its address.
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_.start(engineProgram(program), {QStringLiteral("--port"), QStringLiteral("0"),
                                            QStringLiteral("--stop-with-stdin")});
    const QDeadlineTimer deadline(kStartLimitMs);
    // Waits until a whole line is ready, the process exits, or the limit passes; in the last two
    // cases baseUrl_ stays empty.
    while (!process_.canReadLine() && process_.state() != QProcess::NotRunning &&
           !deadline.hasExpired()) {
        process_.waitForReadyRead(static_cast<int>(deadline.remainingTime()));
    }
    if (process_.canReadLine()) {
        baseUrl_ = process_.readLine().trimmed().toStdString();
    }
}

LocalEngine::~LocalEngine() {
    if (process_.state() == QProcess::NotRunning) {
        return;
    }
    // If it has not finished within five seconds of terminate, kill forces it to end.
    process_.terminate();
    if (!process_.waitForFinished(kStopLimitMs)) {
        process_.kill();
        process_.waitForFinished(kStopLimitMs);
    }
}

}  // namespace lumora
