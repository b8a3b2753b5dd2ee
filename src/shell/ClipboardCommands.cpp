/*
 * Moves figures between the sheet and the clipboard. Copy and Paste start from Line(), which turns
 * the view's selection into a line of the document, and their enable rules use the same lookups as
 * their bodies. Copying reads the calculated forecast and changes nothing in the document; pasting
 * is an edit that runs through Apply(), which brings its messages, selection and refresh signal.
 */
#include "shell/ClipboardCommands.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>

#include "document/Document.h"
#include "shell/CommandTable.h"
#include "shell/Commands.h"
#include "view/SheetView.h"
#include "widgets/NumberEdit.h"

namespace Shell {

namespace {

constexpr int kNo = Database::EntityAddress::NoIndex;

// Offers the same table as plain text and HTML, so the receiving program can choose. A copied line
// also carries its labelled text under the program's own format; a whole sheet does not.
void PutOnClipboard(const Doc::CopiedTable& table, bool line = false) {
    auto* data = new QMimeData;
    data->setText(QString::fromStdString(table.Text()));
    data->setHtml(QString::fromStdString(table.Html()));
    if (line) {
        data->setData(QString::fromLatin1(Widgets::kCopiedLineFormat),
                      QByteArray::fromStdString(table.LabelledText()));
    }
    // The clipboard takes ownership of the data, so it is not deleted here.
    QGuiApplication::clipboard()->setMimeData(data);
}

}  // namespace

void ClipboardCommands::Register(CommandTable& table) {
    table.Define({
        .id = Cmd::EditCopy,
        .text = QStringLiteral("&Copy"),
        .keys = {Qt::CTRL | Qt::Key_C},
        .picture = ThemePicture("edit-copy"),
        .help = {QStringLiteral("entering-figures.html"), QStringLiteral("copy")},
        .body = [this] { Copy(); },
        .enabled = [this] { return Line().has_value(); },
    });
    table.Define({
        .id = Cmd::EditPaste,
        .text = QStringLiteral("&Paste"),
        .keys = {Qt::CTRL | Qt::Key_V},
        .picture = ThemePicture("edit-paste"),
        .help = {QStringLiteral("entering-figures.html"), QStringLiteral("paste")},
        .body = [this] { Paste(); },
        .enabled = [this] { return PasteCell().has_value(); },
    });
    table.Define({
        .id = Cmd::CopySheet,
        .text = QStringLiteral("Copy &Sheet"),
        .keys = {Qt::CTRL | Qt::SHIFT | Qt::Key_C},
        .picture = OwnPicture("copy-sheet"),
        .help = {QStringLiteral("entering-figures.html"), QStringLiteral("copy-sheet")},
        .body = [this] { CopySheet(); },
        .enabled =
            [this] {
                const auto& p = context_.view.Position();
                const auto& root = context_.document.Root();
                // A graph page has no year, so it must be accepted before the year is tested.
                if (GraphShown()) return true;
                const auto* company = root.FindCompany(p.view, p.scenario, p.company);
                return p.year >= 0 && company != nullptr && company->FindYear(p.year) != nullptr;
            },
    });
}

bool ClipboardCommands::GraphShown() const {
    const auto& p = context_.view.Position();
    return p.year == kNo && p.graph != kNo;
}

std::optional<Doc::SelectedLine> ClipboardCommands::Line() {
    const View::SheetView& view = context_.view;
    if (view.Selection().type == kNo) return std::nullopt;
    return Doc::LineOfSelection(context_.document.Root(), context_.edition, view.Selection(),
                                view.SelectedSubRow());
}

std::optional<Doc::SheetCell> ClipboardCommands::PasteCell() {
    const auto line = Line();
    if (!line) return std::nullopt;
    const auto& root = context_.document.Root();
    const View::CellTarget& open = context_.view.CommittedCell();
    // The committed cell may belong to another line or sub-row; its column says where to start
    // only if both match the selection.
    if (open.line == line->line && open.subRow == line->subRow) {
        const Doc::SheetCell cell{open.line, open.subRow, open.column};
        // No start at that cell is not the end: the search falls through to the line's default
        // start.
        if (const auto start =
                Doc::PasteStart(root, context_.edition, *line, cell.IsActual(), cell.Position()))
            return start;
    }
    // The false asks for the Expected column.
    return Doc::PasteStart(root, context_.edition, *line, false);
}

void ClipboardCommands::Copy() {
    const auto line = Line();
    if (!line) return;
    const auto table = Doc::CopyLine(context_.document.Calculated(), context_.edition, *line);
    // Without a table the clipboard keeps its former contents.
    if (table) PutOnClipboard(*table, true);
}

void ClipboardCommands::Paste() {
    const auto start = PasteCell();
    if (!start) return;
    // Read only after the start is known, because the figures asked for depend on whether it is an
    // Actual cell.
    const QString text = Widgets::ClipboardFigures(start->IsActual());
    // With no figures to paste no edit runs, so the document is not touched.
    if (text.isEmpty()) return;
    Apply(Doc::PasteFigures(context_.document, *start, text.toStdString()));
}

void ClipboardCommands::CopySheet() {
    if (GraphShown()) {
        // The whole graph page, drawn at its own size whatever the window's.
        const QImage picture = context_.view.GraphPicture();
        if (!picture.isNull()) QGuiApplication::clipboard()->setImage(picture);
        // Returns even when the picture is null, so a graph page never falls through to the copy
        // of a year's sheet.
        return;
    }
    const auto table =
        Doc::CopySheet(context_.document.Calculated(), context_.edition, context_.view.Position());
    if (table) PutOnClipboard(*table);
}

}  // namespace Shell
