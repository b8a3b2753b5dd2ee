// The user guide and the sample forecast through the main window: every link of the guide and
// every section a command, an area or a box points at resolves; F1, Help Topics, Shift+F1 and the
// context menus' "Help" open the right page; the search finds pages; Help > Open Sample Forecast
// opens the shipped sample as an untitled copy in every edition.
#include <QAction>
#include <QComboBox>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QRegularExpression>
#include <QTest>
#include <QTextBrowser>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <memory>

#include "GuiFixture.h"
#include "WindowFixture.h"
#include "model/PERT.h"
#include "shell/CommandTable.h"
#include "shell/Commands.h"
#include "shell/HelpCommands.h"
#include "shell/HelpTopics.h"
#include "shell/HelpWindow.h"
#include "shell/MainWindow.h"
#include "view/SheetView.h"

using Answer = Shell::Prompts::Answer;
namespace Cmd = Shell::Cmd;

namespace {

QString PageText(const QString& file) {
    QFile page(QStringLiteral(":/help/") + file);
    if (!page.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(page.readAll());
}

// Empty when the address names a page of the guide and, when it has one, a section of it;
// otherwise what is wrong.
QString Unresolved(const QUrl& url) {
    if (url.scheme() != QStringLiteral("qrc") || !url.path().startsWith(QStringLiteral("/help/")))
        return QStringLiteral("not a page of the guide: ") + url.toString();
    const QString file = url.path().mid(6);
    const QString text = PageText(file);
    if (text.isEmpty()) return QStringLiteral("no page ") + file;
    if (url.hasFragment() && !text.contains(QStringLiteral("name=\"%1\"").arg(url.fragment()))) {
        return QStringLiteral("no section ") + url.fragment() + QStringLiteral(" in ") + file;
    }
    return {};
}

}  // namespace

class HelpTest final : public QObject {
    Q_OBJECT
    test::WindowFixture fixture_;
    static QString Shown(Shell::MainWindow& frame) {
        Shell::HelpWindow* window = frame.Help().Window();
        return window != nullptr && window->isVisible() ? window->Source().toString() : QString();
    }

  private slots:
    void init() { fixture_.Init(); }
    void cleanup() { fixture_.Cleanup(); }

    // Every page is in the contents and every link and picture of every page resolves to a page
    // and section of the guide (the guide links only to itself: it works without a network).
    void everyHelpLinkResolves() {
        QStringList listed;
        for (const Shell::HelpPage& page : Shell::HelpPages())
            listed.append(page.file);
        QStringList files = QDir(QStringLiteral(":/help")).entryList({QStringLiteral("*.html")});
        files.sort();
        QStringList sortedListed = listed;
        sortedListed.sort();
        QCOMPARE(files, sortedListed);

        const QRegularExpression links(QStringLiteral("(?:href|src)=\"([^\"]*)\""));
        int count = 0;
        for (const QString& file : std::as_const(files)) {
            const QString text = PageText(file);
            QVERIFY2(text.contains(QStringLiteral("<title>")), qPrintable(file));
            const QUrl base(QStringLiteral("qrc:/help/") + file);
            for (auto it = links.globalMatch(text); it.hasNext();) {
                const QString target = it.next().captured(1);
                const QString problem = Unresolved(base.resolved(QUrl(target)));
                QVERIFY2(problem.isEmpty(), qPrintable(file + QStringLiteral(": ") + problem));
                ++count;
            }
            // Every page but the contents leads back to them.
            if (file != QStringLiteral("index.html"))
                QVERIFY2(text.contains(QStringLiteral("href=\"index.html\"")), qPrintable(file));
        }
        QVERIFY(count > 20);
        // The check itself tells a broken link from a good one.
        QVERIFY(!Unresolved(QUrl(QStringLiteral("qrc:/help/sheet.html#no-such"))).isEmpty());
        QVERIFY(!Unresolved(QUrl(QStringLiteral("qrc:/help/missing.html"))).isEmpty());
        QVERIFY(Unresolved(QUrl(QStringLiteral("qrc:/help/sheet.html#fonts"))).isEmpty());
    }

    // Every command of every edition's menus and toolbars, every area of the sheet window and
    // every selection box has a section that resolves.
    void everyTopicResolves() {
        for (int mode = 0; mode < 3; ++mode) {
            auto frame = fixture_.Window(mode);
            for (QAction* action : frame->findChildren<QAction*>()) {
                const int id = action->data().toInt();
                if (id == 0) continue;
                const QString problem = Unresolved(frame->Commands().HelpUrl(id));
                QVERIFY2(problem.isEmpty(),
                         qPrintable(QString::number(id) + QLatin1Char(' ') + problem));
            }
        }
        for (int area = View::kNoMenu; area <= View::kSheetArea; ++area) {
            const QString problem =
                Unresolved(Shell::HelpUrlOfArea(static_cast<View::MenuArea>(area)));
            QVERIFY2(problem.isEmpty(), qPrintable(problem));
        }
        for (int box = 104; box <= 110; ++box) {
            const QString problem =
                Unresolved(Shell::HelpUrlOfBox(static_cast<Shell::SelectionBox>(box)));
            QVERIFY2(problem.isEmpty(), qPrintable(problem));
        }
        // Commands lead to their own sections.
        auto frame = fixture_.Window(2);
        QCOMPARE(frame->Commands().HelpUrl(Cmd::TaxSetup).toString(),
                 QStringLiteral("qrc:/help/tax.html#setup"));
        QCOMPARE(frame->Commands().HelpUrl(Cmd::AddCompany).toString(),
                 QStringLiteral("qrc:/help/scenarios-companies.html#companies"));
        QCOMPARE(frame->Commands().HelpUrl(Cmd::GraphSetup).toString(),
                 QStringLiteral("qrc:/help/graphs.html#setup"));
        QCOMPARE(frame->Commands().HelpUrl(Cmd::Import).toString(),
                 QStringLiteral("qrc:/help/import.html#dialog"));
    }

    // F1 and Help Topics open the contents; the window shows the page with its text.
    void f1AndHelpTopicsOpenTheContents_data() {
        QTest::addColumn<int>("mode");
        QTest::newRow("Basic") << 0;
        QTest::newRow("Standard") << 1;
        QTest::newRow("Advanced") << 2;
    }
    void f1AndHelpTopicsOpenTheContents() {
        QFETCH(int, mode);
        auto frame = fixture_.Window(mode);
        QVERIFY(frame->NewDocument());
        frame->show();
        QVERIFY(QTest::qWaitForWindowExposed(frame.get()));
        QCOMPARE(Shown(*frame), QString());
        frame->SheetView().setFocus();
        QTest::keyClick(frame.get(), Qt::Key_F1);
        QCOMPARE(Shown(*frame), QStringLiteral("qrc:/help/index.html"));
        Shell::HelpWindow* window = frame->Help().Window();
        QVERIFY(window->Browser()->toPlainText().contains(QStringLiteral("Your first hour")));
        window->Browser()->setSource(Shell::HelpUrl(QStringLiteral("tax.html")));
        window->close();
        QVERIFY(frame->Command(Cmd::HelpTopics)->isEnabled());
        frame->Command(Cmd::HelpTopics)->trigger();
        QCOMPARE(Shown(*frame), QStringLiteral("qrc:/help/index.html"));
        // Escape closes the help window.
        QTest::keyClick(window, Qt::Key_Escape);
        QVERIFY(!window->isVisible());
    }

    // Shift+F1 opens the section of what has the focus; the context menu's "Help" that of its
    // area.
    void contextHelpOpensTheSection() {
        auto frame = fixture_.Window(2);
        QVERIFY(frame->NewDocument());
        frame->show();
        QVERIFY(QTest::qWaitForWindowExposed(frame.get()));
        QComboBox* zoom = frame->Box(Shell::SelectionBox::Zoom);
        zoom->setFocus();
        QTest::keyClick(zoom, Qt::Key_F1, Qt::ShiftModifier);
        QCOMPARE(Shown(*frame), QStringLiteral("qrc:/help/sheet.html#fonts"));
        frame->Help().Window()->close();

        // The mouse over a toolbar button: the section about its command.
        QToolButton* taxButton = qobject_cast<QToolButton*>(
            frame->Bar(Cmd::ZeridodoToolbar)->widgetForAction(frame->Command(Cmd::TaxSetup)));
        QVERIFY(taxButton != nullptr);
        QCursor::setPos(taxButton->mapToGlobal(taxButton->rect().center()));
        QTest::keyClick(zoom, Qt::Key_F1, Qt::ShiftModifier);
        QCOMPARE(Shown(*frame), QStringLiteral("qrc:/help/tax.html#setup"));
        frame->Help().Window()->close();
        // The context help button itself asks about the work in hand (here the zoom box).
        QToolButton* contextButton = qobject_cast<QToolButton*>(
            frame->Bar(Cmd::FileToolbar)->widgetForAction(frame->Command(Cmd::ContextHelp)));
        QVERIFY(contextButton != nullptr);
        QCursor::setPos(contextButton->mapToGlobal(contextButton->rect().center()));
        contextButton->click();
        QCOMPARE(Shown(*frame), QStringLiteral("qrc:/help/sheet.html#fonts"));
        frame->Help().Window()->close();
        QCursor::setPos(frame->mapToGlobal(QPoint(-50, -50)));

        // On the sheet: the section of what is selected there.
        frame->activateWindow();
        frame->SheetView().setFocus();
        frame->SheetView().SelectAddress(Database::EntityAddress(0, 0, 0, 0, 8, 0));
        QCOMPARE(frame->SheetView().GetSelectedType(), 8);
        QTest::keyClick(&frame->SheetView(), Qt::Key_F1, Qt::ShiftModifier);
        QCOMPARE(Shown(*frame), QStringLiteral("qrc:/help/entering-figures.html"));

        const struct {
            View::MenuArea area;
            const char* url;
        } areas[] = {{View::kYearTab, "qrc:/help/years.html"},
                     {View::kCompanyTab, "qrc:/help/scenarios-companies.html#companies"},
                     {View::kNoteArea, "qrc:/help/notes.html"},
                     {View::kSheetArea, "qrc:/help/entering-figures.html"}};
        for (const auto& entry : areas) {
            QMenu menu;
            QVERIFY(frame->FillContextMenu(menu, entry.area));
            QAction* help = menu.actions().last();
            QCOMPARE(help->text(), QStringLiteral("Help"));
            QVERIFY(help->isEnabled());
            help->trigger();
            QCOMPARE(Shown(*frame), QString::fromLatin1(entry.url));
        }
        // The Basic edition has no menu over a company tab, so no "Help" there either.
        auto basic = fixture_.Window(0);
        QMenu none;
        QVERIFY(!basic->FillContextMenu(none, View::kCompanyTab));
        QVERIFY(none.actions().isEmpty());
    }

    // The search lists the pages that hold every word; Enter opens the first.
    void searchFindsPages() {
        auto frame = fixture_.Window(2);
        frame->Help().ShowHelp(Shell::HelpContentsUrl());
        Shell::HelpWindow* window = frame->Help().Window();
        QCOMPARE(window->ListedTitles().size(), Shell::HelpPages().size());
        QTest::keyClicks(window->SearchBox(), QStringLiteral("overdraft"));
        const QStringList found = window->ListedTitles();
        QVERIFY2(found.contains(QStringLiteral("Entering figures")), qPrintable(found.join(u',')));
        QVERIFY(!found.contains(QStringLiteral("Keys")));
        window->Search(QStringLiteral("GST payment delay"));
        QVERIFY(window->ListedTitles().contains(QStringLiteral("Tax")));
        QTest::keyClick(window->SearchBox(), Qt::Key_Return);
        QVERIFY(window->Source().toString().startsWith(QStringLiteral("qrc:/help/")));
        // By keyboard alone: type, walk into the list, open a page.
        window->Search(QString());
        window->SearchBox()->setFocus();
        QTest::keyClicks(window->SearchBox(), QStringLiteral("loan"));
        const QStringList deposit = window->ListedTitles();
        QVERIFY(deposit.size() >= 2);
        QTest::keyClick(window->SearchBox(), Qt::Key_Down);
        QCOMPARE(window->focusWidget(), window->List());
        QTest::keyClick(window->List(), Qt::Key_Down);
        QTest::keyClick(window->List(), Qt::Key_Return);
        QVERIFY(window->Source().isValid());
        QCOMPARE(window->List()->currentItem()->text(), deposit[1]);
        bool opened = false;
        for (const Shell::HelpPage& page : Shell::HelpPages())
            opened = opened || (page.title == deposit[1] &&
                                window->Source().path() == QStringLiteral("/help/") + page.file);
        QVERIFY2(opened, qPrintable(window->Source().toString()));
        QVERIFY(window->Browser()->textCursor().hasSelection());  // the word found is marked
        window->Search(QStringLiteral("zqxjv"));
        QCOMPARE(window->ListedTitles(), QStringList{QStringLiteral("Nothing found")});
        window->Search(QString());
        QCOMPARE(window->ListedTitles().size(), Shell::HelpPages().size());

        // A picture of the window for a person to look at.
        window->Search(QStringLiteral("scenario weight"));
        window->ShowTopic(
            Shell::HelpUrl(QStringLiteral("getting-started.html"), QStringLiteral("sample")));
        QDir().mkpath(QStringLiteral(QUORVEL_ARTEFACTS));
        QVERIFY(window->grab().save(QStringLiteral(QUORVEL_ARTEFACTS "/help-window.png")));
    }

    // Help > Open Sample Forecast: the edition's sample, untitled and unmodified, after the save
    // prompt; a cancelled prompt keeps the forecast.
    void openSampleForecast_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("companies");
        QTest::addColumn<int>("scenarios");
        QTest::newRow("Basic") << 0 << 1 << 1;
        QTest::newRow("Standard") << 1 << 2 << 2;
        QTest::newRow("Advanced") << 2 << 2 << 2;
    }
    void openSampleForecast() {
        QFETCH(int, mode);
        QFETCH(int, companies);
        QFETCH(int, scenarios);
        const QString sample = Shell::SampleForecastPath(static_cast<Database::Edition>(mode));
        QVERIFY2(!sample.isEmpty(), "the sample forecast is not built");
        const QByteArray before = [&] {
            QFile file(sample);
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        }();
        auto frame = fixture_.Window(mode);
        QVERIFY(frame->NewDocument());
        frame->Document().SetModifiedFlag(true);

        fixture_.prompts.answers = {Answer::Cancel};
        QVERIFY(frame->Command(Cmd::OpenSampleForecast)->isEnabled());
        frame->Run(Cmd::OpenSampleForecast);
        QCOMPARE(frame->Document().Root().GetCompanyCount(), 1);
        QVERIFY(frame->Document().IsModified());

        fixture_.prompts.answers = {Answer::No};
        frame->Run(Cmd::OpenSampleForecast);
        const Doc::Document& document = frame->Document();
        QVERIFY(document.PathName().empty());
        QCOMPARE(document.Title(), std::string("Untitled"));
        QVERIFY(!document.IsModified());
        QCOMPARE(document.Root().GetCompanyCount(), companies);
        QCOMPARE(document.Root().GetScenarioCount(), scenarios);
        QCOMPARE(document.Root().GetYearCount(), 2);
        QCOMPARE(QString::fromStdString(document.Root().GetCompany(0, 0, 0).GetName()),
                 QStringLiteral("Harbour Café Ltd"));
        QVERIFY(frame->windowTitle().contains(QStringLiteral("Untitled")));
        // A picture of the sample as the user first sees it.
        frame->show();
        QVERIFY(QTest::qWaitForWindowExposed(frame.get()));
        QDir().mkpath(QStringLiteral(QUORVEL_ARTEFACTS));
        QVERIFY(frame->grab().save(QStringLiteral(QUORVEL_ARTEFACTS "/sample-%1.png").arg(mode)));
        // The shipped file is untouched.
        QFile file(sample);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), before);

        // A sample that is missing is reported.
        frame->Help().samplePath = [] { return QString(); };
        fixture_.prompts.told.clear();
        QVERIFY(!frame->Help().OpenSample());
        QCOMPARE(fixture_.prompts.told.size(), 1);
        QCOMPARE(fixture_.prompts.told[0].text,
                 QStringLiteral("The sample forecast is not installed."));
    }
};

QTEST_MAIN(HelpTest)
#include "HelpTest.moc"
