#include "x11_session.h"

#include <QApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QProcess>
#include <QTest>
#include <QTimer>

#include <atomic>
#include <thread>

namespace lumora::x11test {

bool xdotool(const QStringList& arguments) {
    QProcess process;
    process.start(QStringLiteral("xdotool"), arguments);
    if (!process.waitForFinished(20000)) {
        process.kill();
        process.waitForFinished(5000);
        ADD_FAILURE() << "xdotool " << arguments.join(' ').toStdString() << " did not finish";
        return false;
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        ADD_FAILURE() << "xdotool " << arguments.join(' ').toStdString()
                      << " failed: " << process.readAllStandardError().toStdString();
        return false;
    }
    return true;
}

bool waitFor(const std::function<bool()>& condition, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
        if (onGui(condition)) {
            return true;
        }
        std::this_thread::sleep_for(10ms);
    }
    return false;
}

void settle() {
    // Two round trips: the server has handled what xdotool sent and every event it caused is
    // queued for the program; the passes after each handle those and what they posted.
    for (int pass = 0; pass < 2; ++pass) {
        onGui([] {
            QGuiApplication::sync();
            QCoreApplication::processEvents();
            QCoreApplication::processEvents();
        });
    }
}

namespace {

// Closes every dialog still open, failing the test for each.
void closeLeftoverDialogs() {
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (auto* dialog = dynamic_cast<QDialog*>(window); dialog && dialog->isVisible()) {
            ADD_FAILURE() << "a dialog was left open: " << dialog->objectName().toStdString();
            dialog->reject();
        }
    }
}

}  // namespace

void runScript(const std::function<void()>& script, std::chrono::milliseconds limit) {
    std::atomic<bool> done = false;
    // A dialog that opens after the script has ended would hold this thread in its modal loop
    // for good; the sweep runs inside such loops too and closes it.
    QTimer sweep;
    QObject::connect(&sweep, &QTimer::timeout, [&] {
        if (done) {
            closeLeftoverDialogs();
        }
    });
    sweep.start(100);
    std::thread thread([&] {
        script();
        done = true;
    });
    const bool ended =
        QTest::qWaitFor([&] { return done.load(); }, static_cast<int>(limit.count()));
    if (!ended) {
        ADD_FAILURE() << "the script did not end within " << limit.count() << " ms";
        // The thread holds references into this frame: it must end before the frame does.
        (void)QTest::qWaitFor([&] { return done.load(); }, 60000);
    }
    thread.join();
    closeLeftoverDialogs();
}

}  // namespace lumora::x11test
