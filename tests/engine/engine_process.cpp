#include "engine/engine_process.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QStringList>

namespace lumora::test {
namespace {

// Loading the model takes well under a second; sanitizers and a busy machine stretch that.
constexpr int kStartLimitMs = 60'000;
constexpr int kStopLimitMs = 10'000;

}  // namespace

EngineProcess::EngineProcess(const std::vector<std::string>& options) {
    QStringList arguments{QStringLiteral("--stop-with-stdin")};
    for (const std::string& option : options) {
        arguments << QString::fromStdString(option);
    }
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_.start(QStringLiteral(LUMORA_ENGINE_PATH), arguments);
    const QDeadlineTimer deadline(kStartLimitMs);
    while (!process_.canReadLine() && process_.state() != QProcess::NotRunning &&
           !deadline.hasExpired()) {
        process_.waitForReadyRead(static_cast<int>(deadline.remainingTime()));
    }
    if (!process_.canReadLine()) {
        ADD_FAILURE() << "lumora-engine printed no address within " << kStartLimitMs << " ms";
        return;
    }
    baseUrl_ = process_.readLine().trimmed().toStdString();
}

EngineProcess::~EngineProcess() {
    if (process_.state() == QProcess::NotRunning) {
        return;
    }
    process_.terminate();
    if (!process_.waitForFinished(kStopLimitMs)) {
        ADD_FAILURE() << "lumora-engine did not stop on SIGTERM";
        process_.kill();
        process_.waitForFinished(kStopLimitMs);
        return;
    }
    // A clean end: the server stopped, its threads joined, and (in a sanitizer build) nothing
    // found on the way out.
    EXPECT_EQ(process_.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process_.exitCode(), 0);
}

}  // namespace lumora::test
