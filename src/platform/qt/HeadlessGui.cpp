/*
 * Supplies the Qt GUI application that fonts and painting need, unless the process already has
 * one; then app_ stays null.
 */
#include "platform/qt/HeadlessGui.h"

#include <QByteArray>
#include <QGuiApplication>

namespace Platform {

// QGuiApplication keeps referring to argc and argv, so they are declared before it and outlive it.
struct HeadlessGui::App {
    int argc = 1;
    char name[12] = "quorvel-cli";
    char* argv[2] = {name, nullptr};
    QGuiApplication application{argc, argv};
};

HeadlessGui::HeadlessGui() {
    if (QCoreApplication::instance() != nullptr) return;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
    app_ = std::make_unique<App>();
}

HeadlessGui::~HeadlessGui() = default;

}  // namespace Platform
