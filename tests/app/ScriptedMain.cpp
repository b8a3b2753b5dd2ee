// The desktop program with a scripted user, for the crash test: the same start-up, frame and
// document as quorvel, with the prompts answered and printed on stdout instead of shown.
//   quorvel_scripted --script=edit ARGS...   start, make three changes, print "EDITED", keep
//   running quorvel_scripted --script=close ARGS...  start, print what was restored, close without
//   saving
#include <QApplication>
#include <QComboBox>
#include <QSettings>
#include <QTimer>
#include <cstdio>

#include "ScriptedPrompts.h"
#include "app/Application.h"
#include "model/PERT.h"
#include "shell/Commands.h"
#include "view/SheetView.h"

namespace {

void Print(const QString& line) {
    std::fputs(line.toUtf8().constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

void Choose(QComboBox* box, const QString& text) {
    const int index = box->findText(text);
    box->setCurrentIndex(index);
    emit box->activated(index);
}

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QStringList arguments = QApplication::arguments();
    arguments.removeFirst();
    const QString script = arguments.isEmpty() ? QString() : arguments.takeFirst();

    // The update check stays off: no start-up of a test asks the real update server.
    QSettings(QStringLiteral("Quorvel Limited"), QStringLiteral("Quorvel Advanced"))
        .setValue(QStringLiteral("Update/BaseUrl"), QString());
    test::ScriptedPrompts prompts;
    prompts.answers = {Shell::Prompts::Answer::Yes};  // the removal's confirmation
    App::Application app(prompts);
    if (!app.InitInstance(arguments)) return app.ExitCode();
    Shell::MainWindow* frame = app.Frame();
    for (const auto& told : prompts.told)
        Print(QStringLiteral("TOLD ") + told.caption + QStringLiteral(": ") +
              QString(told.text).replace(QLatin1Char('\n'), QStringLiteral("|")));

    if (script == QStringLiteral("--script=edit")) {
        QTimer::singleShot(0, frame, [frame] {
            Choose(frame->Box(Shell::SelectionBox::Zoom), QStringLiteral("130%"));
            Choose(frame->Box(Shell::SelectionBox::FontSize), QStringLiteral("12"));
            Choose(frame->Box(Shell::SelectionBox::Company), QStringLiteral("Company 2"));
            frame->Command(Shell::Cmd::RemoveCompany)->trigger();
            // Reported once the change has settled and its recovery write is on disk: the window
            // settles a change after it has been painted and writes the recovery files on the
            // document's own thread.
            auto* poll = new QTimer(frame);
            QObject::connect(poll, &QTimer::timeout, frame, [frame, poll] {
                const auto& doc = frame->Document();
                if (doc.HasUnsettledChange() || !doc.RecoveryWritesDone()) return;
                poll->stop();
                Print(QStringLiteral("EDITED companies=%1 unsettled=%2")
                          .arg(doc.Root().GetCompanyCount())
                          .arg(doc.HasUnsettledChange() ? 1 : 0));
            });
            poll->start(5);
        });
        return QApplication::exec();
    }
    const auto& doc = frame->Document();
    Print(QStringLiteral("STATE zoom=%1 size=%2 companies=%3 modified=%4 path=%5")
              .arg(doc.Fields().zoom)
              .arg(doc.Fields().fontSize)
              .arg(doc.Root().GetCompanyCount())
              .arg(doc.IsModified() ? 1 : 0)
              .arg(QString::fromStdString(doc.PathName())));
    prompts.answers = {Shell::Prompts::Answer::No};  // do not save
    Print(frame->close() ? QStringLiteral("CLOSED") : QStringLiteral("NOT CLOSED"));
    return 0;
}
