// The X11 suites run the real program pieces on a real X server (see with_xvfb.sh), driven by
// xdotool from a script thread while this thread runs the event loop.
#include <QApplication>
#include <QFont>
#include <QStyleFactory>

#include <gtest/gtest.h>

// The desktop libraries the xcb platform loads keep a few allocations for the life of the process
// (the D-Bus connection of the accessibility bridge): not leaks of ours.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\n";
}

int main(int argc, char* argv[]) {
    ::testing::InitGoogleTest(&argc, argv);
    // Listing the tests needs no display.
    if (::testing::GTEST_FLAG(list_tests)) {
        return RUN_ALL_TESTS();
    }
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    app.setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    app.setFont(QFont(QStringLiteral("Noto Sans CJK SC"), 9));
    return RUN_ALL_TESTS();
}
