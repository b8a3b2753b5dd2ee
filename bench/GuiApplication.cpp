#include <QGuiApplication>
#include <cstdlib>

// Runs run inside a QGuiApplication on the offscreen platform unless another one is asked for.
int RunInGuiApplication(int argc, char** argv, int (*run)(int, char**)) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication app(argc, argv);
    return run(argc, argv);
}
