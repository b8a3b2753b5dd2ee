// The toolbars of each edition at the default window size (1100 x 720): every button and box in
// sight, none behind an overflow chevron, with room left on the first row; every command's
// picture drawn (the desktop theme's or the shipped one) and greyed when the command is disabled.
// Pictures of each edition's toolbars land in the artefacts folder.
#include <QAction>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <memory>

#include "GuiFixture.h"
#include "WindowFixture.h"
#include "shell/CommandTable.h"
#include "shell/Commands.h"
#include "shell/MainWindow.h"

namespace Cmd = Shell::Cmd;

namespace {

// The share of the pixels that are not transparent, and the share of those in colour.
struct Ink {
    double covered = 0;
    double colour = 0;
};

Ink InkOf(const QPixmap& pixmap) {
    const QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
    Ink ink;
    int opaque = 0;
    int coloured = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor colour = image.pixelColor(x, y);
            if (colour.alpha() < 32) continue;
            ++opaque;
            if (colour.hsvSaturationF() > 0.3) ++coloured;
        }
    }
    const int all = image.width() * image.height();
    ink.covered = all > 0 ? double(opaque) / all : 0;
    ink.colour = opaque > 0 ? double(coloured) / opaque : 0;
    return ink;
}

}  // namespace

class ToolbarTest final : public QObject {
    Q_OBJECT
    test::WindowFixture fixture_;

  private slots:
    void init() { fixture_.Init(); }
    void cleanup() { fixture_.Cleanup(); }

    void everyToolbarFitsAtTheDefaultSize_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("name");
        QTest::newRow("Basic") << 0 << QStringLiteral("basic");
        QTest::newRow("Standard") << 1 << QStringLiteral("standard");
        QTest::newRow("Advanced") << 2 << QStringLiteral("advanced");
    }
    void everyToolbarFitsAtTheDefaultSize() {
        QFETCH(int, mode);
        QFETCH(QString, name);
        const auto window = fixture_.Window(mode);
        Shell::MainWindow& frame = *window;
        QVERIFY(frame.NewDocument());
        QCOMPARE(frame.size(), QSize(1100, 720));
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        QApplication::processEvents();

        int bottom = 0;
        for (const QToolBar* bar : frame.findChildren<QToolBar*>())
            bottom = std::max(bottom, bar->geometry().bottom());
        const QString folder = QStringLiteral(QUORVEL_ARTEFACTS);
        QDir().mkpath(folder);
        QVERIFY(frame.grab(QRect(0, 0, frame.width(), bottom + 4))
                    .save(folder + QStringLiteral("/toolbars-") + name + QStringLiteral(".png")));

        // The menus with their pictures, side by side.
        QList<QPixmap> menus;
        int menusWidth = 0;
        int menusHeight = 0;
        for (QAction* action : frame.menuBar()->actions()) {
            QMenu* menu = action->menu();
            if (menu == nullptr) continue;
            emit menu->aboutToShow();
            menu->adjustSize();
            menus.append(menu->grab());
            menusWidth += menus.last().width() + 4;
            menusHeight = std::max(menusHeight, menus.last().height());
        }
        QPixmap all(menusWidth, menusHeight);
        all.fill(Qt::white);
        QPainter painter(&all);
        int x = 0;
        for (const QPixmap& menu : std::as_const(menus)) {
            painter.drawPixmap(x, 0, menu);
            x += menu.width() + 4;
        }
        painter.end();
        QVERIFY(all.save(folder + QStringLiteral("/menus-") + name + QStringLiteral(".png")));

        QList<QToolBar*> firstRow;
        for (QToolBar* bar : frame.findChildren<QToolBar*>()) {
            if (!bar->isVisible()) continue;
            const auto* chevron =
                bar->findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button"));
            QVERIFY2(chevron == nullptr || !chevron->isVisible(), qPrintable(bar->windowTitle()));
            for (QAction* action : bar->actions()) {
                if (action->isSeparator()) continue;
                QWidget* widget = bar->widgetForAction(action);
                QVERIFY2(widget != nullptr && widget->isVisible(),
                         qPrintable(bar->windowTitle() + QLatin1Char(' ') + action->text()));
                QVERIFY2(bar->rect().contains(widget->geometry()),
                         qPrintable(bar->windowTitle() + QLatin1Char(' ') + action->text()));
            }
            if (bar->y() == frame.findChild<QToolBar*>(QStringLiteral("bar32802"))->y())
                firstRow.append(bar);
        }
        // The first row, which holds the file commands, keeps room for two more buttons.
        int used = 0;
        for (const QToolBar* bar : std::as_const(firstRow))
            used += bar->sizeHint().width();
        QVERIFY2(frame.width() - used >= 2 * 30,
                 qPrintable(QStringLiteral("first row %1 of %2").arg(used).arg(frame.width())));
    }

    // Every command on a toolbar or in a menu of the Advanced edition has a picture that draws
    // in colour, and its disabled form is greyed.
    void commandPicturesDrawAndGreyWhenDisabled() {
        Shell::MainWindow frame(Database::Edition::Advanced, fixture_.prompts, fixture_.Settings(),
                                fixture_.Folders().recovery().toStdString(), &fixture_.clock);
        QList<int> ids;
        for (QToolBar* bar : frame.findChildren<QToolBar*>()) {
            for (QAction* action : bar->actions()) {
                if (const int id = action->data().toInt(); id != 0) ids.append(id);
            }
        }
        ids += {Cmd::FileSaveAs, Cmd::PageSetup,       Cmd::ExportPdf,         Cmd::AppExit,
                Cmd::HelpTopics, Cmd::CheckForUpdates, Cmd::OpenSampleForecast};
        QVERIFY(ids.size() > 40);
        QImage sheet(24 * ids.size(), 48, QImage::Format_ARGB32);
        sheet.fill(Qt::white);
        QPainter painter(&sheet);
        for (int i = 0; i < ids.size(); ++i) {
            const int id = ids[i];
            const QString what =
                QString::number(id) + QLatin1Char(' ') + frame.Commands().IconResource(id);
            QVERIFY2(QFile::exists(frame.Commands().IconResource(id)), qPrintable(what));
            const QIcon icon = frame.Commands().Icon(id);
            QVERIFY2(!icon.isNull(), qPrintable(what));
            const QPixmap normal = icon.pixmap(QSize(24, 24));
            const QPixmap disabled = icon.pixmap(QSize(24, 24), QIcon::Disabled);
            const Ink ink = InkOf(normal);
            QVERIFY2(ink.covered > 0.15, qPrintable(what));
            // The program's own pictures are in colour; every disabled picture is greyed.
            if (frame.Commands().ThemeName(id).isEmpty())
                QVERIFY2(ink.colour > 0.1, qPrintable(what));
            QVERIFY2(disabled.toImage() != normal.toImage(), qPrintable(what));
            QVERIFY2(InkOf(disabled).colour <= ink.colour / 3, qPrintable(what));
            painter.drawPixmap(24 * i, 0, normal);
            painter.drawPixmap(24 * i, 24, disabled);
        }
        painter.end();
        QVERIFY(sheet.save(QStringLiteral(QUORVEL_ARTEFACTS "/command-pictures.png")));
        // A command without a picture of its own has none.
        QVERIFY(frame.Commands().Icon(Cmd::RecentFile1).isNull());
    }
};

QTEST_MAIN(ToolbarTest)
#include "ToolbarTest.moc"
