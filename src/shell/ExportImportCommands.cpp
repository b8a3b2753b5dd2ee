/*
 * Exports the forecast to an Excel workbook and imports months of figures into it. Both commands
 * prepare their data here, hand a dialog callbacks for questions, paths and messages, and act on
 * the dialog's outcome. Export only reads the calculated forecast, while every change Import makes
 * to the document goes through Apply.
 */
#include "shell/ExportImportCommands.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QStringList>
#include <algorithm>

#include "dialogs/AddItemDialog.h"
#include "dialogs/DialogRunner.h"
#include "dialogs/ExcelExportDialog.h"
#include "dialogs/ImporterDialog.h"
#include "document/Document.h"
#include "document/ImportEdits.h"
#include "document/ImporterState.h"
#include "document/ItemEdits.h"
#include "model/FigureBounds.h"
#include "model/Money.h"
#include "shell/CommandTable.h"
#include "shell/Commands.h"
#include "shell/Prompts.h"
#include "view/SheetView.h"

namespace Shell {

namespace {

// A function-local static, built on first use and shared by all instances; it is empty until
// SetOpener fills it.
ExportImportCommands::Opener& CurrentOpener() {
    static ExportImportCommands::Opener opener;
    return opener;
}

bool OpenWithDesktop(const QUrl& url) {
    const auto& opener = CurrentOpener();
    if (opener) return opener(url);
    return QDesktopServices::openUrl(url);
}

}  // namespace

// Replaces the opener for the whole process, so a test that sets one should put an empty one back.
void ExportImportCommands::SetOpener(Opener opener) {
    CurrentOpener() = std::move(opener);
}

void ExportImportCommands::Register(CommandTable& table) {
    table.Define({
        .id = Cmd::ExportToExcel,
        .text = QStringLiteral("E&xport To Excel"),
        .keys = {Qt::ALT | Qt::Key_X},
        .picture = OwnPicture("export"),
        .help = {QStringLiteral("export.html"), QStringLiteral("command")},
        .body = [this] { ExportToExcel(); },
    });
    // An edition without companies gets no Import command at all, rather than a disabled one.
    if (HasCompanies()) {
        table.Define({
            .id = Cmd::Import,
            .text = QStringLiteral("&Import"),
            .keys = {Qt::ALT | Qt::Key_I},
            .picture = OwnPicture("import"),
            .help = {QStringLiteral("import.html"), QStringLiteral("dialog")},
            .body = [this] { Import(); },
            .enabled = [this] { return ImportEnabled(); },
        });
    }
}

// Import writes into one year of one company, so each index must be real. The year is also held
// against the forecast's count: with 5 years, 0 to 4 pass and 5 does not.
bool ExportImportCommands::ImportEnabled() const {
    const Database::EntityAddress& at = context_.view.Position();
    return at.scenario >= 0 && at.company >= 0 && at.year >= 0 &&
           at.year < context_.document.Root().GetYearCount();
}

QString ExportImportCommands::SuggestedWorkbookPath() const {
    const Doc::Document& document = context_.document;
    // Built from the document's title, not from its file name: a forecast titled "Plan" and stored
    // in /data is offered as /data/Plan.xlsx, whatever its file is called.
    const QString title = QString::fromStdString(document.Title()) + QStringLiteral(".xlsx");
    if (document.PathName().empty()) return QDir::home().filePath(title);
    return QFileInfo(QString::fromStdString(document.PathName())).dir().filePath(title);
}

void ExportImportCommands::ExportToExcel() {
    Doc::Document& document = context_.document;
    Database::CExcelThreadData request;
    // The worker reads the calculated forecast; the modal dialog keeps it unchanged meanwhile.
    request.m_pPERT = &document.Calculated();
    // Figures too large to calculate are never written: the user is told instead.
    if (Database::CalculationTooLarge(*request.m_pPERT)) {
        context_.prompts.Tell(context_.window, QStringLiteral("Quorvel"),
                              QString::fromUtf8(Database::kFiguresTooLarge));
        return;
    }
    request.m_tLastModified = document.Fields().lastModified;
    request.m_bAdvanced = IsAdvanced();
    // Only Advanced exports the view on screen; a negative view index becomes 0, the first view,
    // as the number must fit the list of names built below.
    request.m_nView = IsAdvanced() ? std::max(context_.view.GetCurrentView(), 0) : 0;
    QStringList views;
    for (const auto& view : request.m_pPERT->views)
        views << QString::fromStdString(view->GetName());

    const QString suggested = SuggestedWorkbookPath();
    // The owner is a parameter because the question is asked over the export dialog in Advanced,
    // but over the main window in the other editions, where no dialog is up yet.
    const auto choose = [this, suggested](QWidget* owner) {
        QString path = context_.prompts.AskSaveFile(
            owner, QStringLiteral("Excel Workbook (*.xlsx)"), suggested);
        // "Budget" becomes "Budget.xlsx"; a name that already has a suffix is kept. This comes
        // before the comparison below, which must see the final name.
        if (!path.isEmpty() && QFileInfo(path).suffix().isEmpty()) path += QStringLiteral(".xlsx");
        // The workbook never replaces the forecast it is made from.
        if (!path.isEmpty() &&
            Persistence::SameFile(path.toStdString(), context_.document.PathName())) {
            context_.prompts.Tell(owner, QStringLiteral("Excel Export"),
                                  QStringLiteral("%1 is the forecast's own file: choose another "
                                                 "name for the workbook.")
                                      .arg(QDir::toNativeSeparators(path)));
            // An empty path reads the same as a cancelled file dialog, so callers need one test
            // for both.
            return QString();
        }
        return path;
    };
    Dialog::ExcelExportDialog dialog(request, views, context_.window);
    if (IsAdvanced()) {
        // Captured by reference, which holds because choose is declared before the dialog and so
        // outlives it.
        dialog.choosePath = [&choose, &dialog] { return choose(&dialog); };
    } else {
        // Standard and Basic export at once: the place is chosen before the dialog shows.
        const QString path = choose(context_.window);
        if (path.isEmpty()) return;
        dialog.SetPath(path);
    }
    dialog.tell = [this, &dialog](const QString& caption, const QString& text) {
        context_.prompts.Tell(&dialog, caption, text);
    };
    Dialog::Run(dialog);
    // Any other outcome leaves no finished workbook to open.
    if (dialog.GetOutcome() != Dialog::ExcelExportDialog::Outcome::Written) return;
    // The workbook is already written here, so a failure to open it is told as such and not as a
    // failed export.
    if (!OpenWithDesktop(QUrl::fromLocalFile(dialog.Path()))) {
        context_.prompts.Tell(context_.window, QStringLiteral("Excel Export"),
                              QStringLiteral("The workbook was saved as %1, but no program "
                                             "could be started to open it.")
                                  .arg(QDir::toNativeSeparators(dialog.Path())));
    }
}

void ExportImportCommands::Import() {
    // A copy, not a reference: choosing a year in the dialog moves the sheet while the state was
    // set up from this starting position.
    const Database::EntityAddress at = context_.view.Position();
    Doc::ImporterState state(context_.document.Root(), at.company, at.year, context_.edition);
    Dialog::ImporterPrompts prompts;
    // The prompts must exist before the dialog they belong to. They capture this pointer by
    // reference, so once it is set below, their questions appear over the importer.
    QWidget* shown = nullptr;
    prompts.ask = [this, &shown](const QString& caption, const QString& text) {
        // Anything but Yes counts as a refusal.
        return context_.prompts.Ask(shown, caption, text, false) == Prompts::Answer::Yes;
    };
    prompts.tell = [this, &shown](const QString& caption, const QString& text) {
        context_.prompts.Tell(shown, caption, text);
    };
    prompts.openFile = [this, &shown](const QString& caption, const QString& filters,
                                      const QString& start) {
        return context_.prompts.AskExistingFile(shown, caption, filters, start);
    };
    Dialog::ImporterDialog dialog(state, prompts, context_.window);
    shown = &dialog;
    // The import goes into the current year: a year chosen in the dialog is shown on the sheet.
    dialog.onYearChosen = [this](int year) { context_.view.SelectYear(year); };
    // Adds an item without leaving the importer. The item is applied at once, so cancelling the
    // importer afterwards does not take it back.
    dialog.onAddItem = [this, &dialog] {
        Dialog::AddItemDialog add(context_.edition, &dialog);
        // The result tells the Add Item dialog whether the item went in; a caught failure reports
        // false after its message.
        add.SetInserter([this, &dialog](int type, const QString& name) {
            // The dialog's own event loop runs this: a failure is shown and the dialog stays.
            try {
                return Apply(Doc::AddItem(type, name.toStdString())).ok;
            } catch (const CommandFailure& failure) {
                context_.prompts.Tell(&dialog, QString::fromStdString(failure.Caption()),
                                      QString::fromUtf8(failure.what()));
            }
            return false;
        });
        Dialog::Run(add);
    };
    // Matchings are written when the dialog asks for it, independently of the OK that imports the
    // figures.
    dialog.onSaveMatchings = [this, &state] { Apply(Doc::SaveImportMatchings(state.Session())); };
    if (Dialog::Run(dialog) != QDialog::Accepted) return;
    // Several months go in through one Apply call, a single month through the session and the
    // month chosen in the dialog.
    if (dialog.ImportsSeveralMonths()) {
        Apply(Doc::ImportMonths(state.MonthParts()));
    } else {
        Apply(Doc::ImportMonth(state.Session(), dialog.Month()));
    }
}

}  // namespace Shell
