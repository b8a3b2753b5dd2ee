#include "shell/CommandIcons.h"

#include <QApplication>
#include <QPainter>
#include <QPixmap>
#include <QStyle>

#include "shell/Commands.h"

namespace Shell {

namespace {

// A small toolbar picture: a coloured tile with a short glyph.
QIcon GlyphIcon(const QString& glyph, const QColor& colour) {
    QIcon icon;
    for (int size : {18, 36}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(size / 18.0, size / 18.0);
        p.setPen(colour.darker(140));
        p.setBrush(colour);
        p.drawRoundedRect(QRectF(0.5, 0.5, 17, 17), 3, 3);
        QFont font = QApplication::font();
        font.setBold(true);
        font.setPixelSize(glyph.size() > 1 ? 8 : 11);
        p.setFont(font);
        p.setPen(Qt::white);
        p.drawText(QRect(0, 0, 18, 18), Qt::AlignCenter, glyph);
        p.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

struct IconSpec {
    int id;
    const char* glyph;
    QRgb colour;
};

// Pictures of the commands that have no standard icon.
constexpr IconSpec kIcons[] = {
    {Cmd::DisplayOptions, "Op", 0x5b6b7c}, {Cmd::TaxSetup, "Tx", 0x8a5a00},
    {Cmd::OffsetZeridodo, "Of", 0x6a4c93}, {Cmd::ExportToExcel, "X", 0x1d6f42},
    {Cmd::Import, "Im", 0x00667a},         {Cmd::AddView, "V+", 0x3465a4},
    {Cmd::EditView, "V", 0x3465a4},        {Cmd::RemoveView, "V-", 0x3465a4},
    {Cmd::HideView, "Vh", 0x7f8c9b},       {Cmd::UnhideView, "Vu", 0x7f8c9b},
    {Cmd::AddScenario, "S+", 0x4e9a06},    {Cmd::EditScenario, "S", 0x4e9a06},
    {Cmd::RemoveScenario, "S-", 0x4e9a06}, {Cmd::HideScenario, "Sh", 0x7f8c9b},
    {Cmd::UnhideScenario, "Su", 0x7f8c9b}, {Cmd::AddCompany, "C+", 0xc17d11},
    {Cmd::EditCompany, "C", 0xc17d11},     {Cmd::RemoveCompany, "C-", 0xc17d11},
    {Cmd::HideCompany, "Ch", 0x7f8c9b},    {Cmd::UnhideCompany, "Cu", 0x7f8c9b},
    {Cmd::AddYear, "Y+", 0x75507b},        {Cmd::EditYear, "Y", 0x75507b},
    {Cmd::RemoveYear, "Y-", 0x75507b},     {Cmd::HideYear, "Yh", 0x7f8c9b},
    {Cmd::UnhideYear, "Yu", 0x7f8c9b},     {Cmd::AddItem, "+", 0x204a87},
    {Cmd::EditItem, "E", 0x204a87},        {Cmd::MergeItem, "M", 0x204a87},
    {Cmd::DeleteItem, "-", 0xa40000},      {Cmd::HideItem, "h", 0x7f8c9b},
    {Cmd::UnhideItem, "u", 0x7f8c9b},      {Cmd::GraphSetup, "Gs", 0x5c3566},
    {Cmd::AddGraph, "G+", 0x5c3566},       {Cmd::EditGraph, "G", 0x5c3566},
    {Cmd::RemoveGraph, "G-", 0x5c3566},    {Cmd::HideGraph, "Gh", 0x7f8c9b},
    {Cmd::UnhideGraph, "Gu", 0x7f8c9b},    {Cmd::AddNote, "N+", 0xb8860b},
    {Cmd::EditNote, "N", 0xb8860b},        {Cmd::DeleteNote, "N-", 0xb8860b},
    {Cmd::HideNote, "Nh", 0x7f8c9b},       {Cmd::UnhideNote, "Nu", 0x7f8c9b},
    {Cmd::ContextHelp, "?", 0x3465a4},     {Cmd::AppAbout, "i", 0x3465a4},
};

}  // namespace

QIcon CommandIcon(int id, QStyle* style) {
    switch (id) {
        case Cmd::FileNew:
            return style->standardIcon(QStyle::SP_FileIcon);
        case Cmd::FileOpen:
            return style->standardIcon(QStyle::SP_DialogOpenButton);
        case Cmd::FileSave:
            return style->standardIcon(QStyle::SP_DialogSaveButton);
        case Cmd::EditUndo:
            return QIcon::fromTheme(QStringLiteral("edit-undo"),
                                    style->standardIcon(QStyle::SP_ArrowBack));
        case Cmd::EditRedo:
            return QIcon::fromTheme(QStringLiteral("edit-redo"),
                                    style->standardIcon(QStyle::SP_ArrowForward));
        case Cmd::Print:
            return GlyphIcon(QStringLiteral("P"), QColor(0x55, 0x57, 0x53));
        case Cmd::PrintPreview:
            return GlyphIcon(QStringLiteral("Pv"), QColor(0x55, 0x57, 0x53));
        default:
            break;
    }
    for (const IconSpec& spec : kIcons) {
        if (spec.id == id) return GlyphIcon(QString::fromLatin1(spec.glyph), QColor(spec.colour));
    }
    return {};
}

}  // namespace Shell
