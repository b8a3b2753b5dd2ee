/*
 * Edits one note through a form object that the dialog holds by reference, so the form must
 * outlive it. The constructor copies the form's text and presets into the widgets, and the two
 * link buttons then change the form directly, after which the link list is rebuilt from it. The
 * text takes another path: it stays in the edit box until OK converts its line ends and puts it
 * into the form.
 */
#include "dialogs/NoteDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace Dialog {

namespace {

// Hands back the same pointer with its own type, so a widget can be created, named and stored in
// one expression.
template <class W>
W* Named(W* widget, int id) {
    widget->setObjectName(QStringLiteral("box%1").arg(id));
    return widget;
}

}  // namespace

QString NoteTextForEdit(const std::string& stored) {
    QString text = QString::fromStdString(stored);
    // Pairs go first: replacing a lone CR before them would turn "a\r\nb" into "a\n\nb", with an
    // extra empty line.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

// Expects LF alone, as the edit box returns it; a CR LF already in the text would come out as CR
// CR LF.
std::string NoteTextToStore(const QString& edited) {
    QString text = edited;
    text.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    return text.toStdString();
}

NoteDialog::NoteDialog(Doc::NoteForm& form, QWidget* parent) : QDialog(parent), form_(form) {
    setObjectName(QStringLiteral("AddEditNote"));
    setWindowTitle(QStringLiteral("Add/Edit Note"));
    auto* layout = new QVBoxLayout(this);
    auto* id = new QHBoxLayout;
    id->addWidget(new QLabel(QStringLiteral("Note ID:"), this));
    id->addWidget(Named(new QLabel(QString::number(form.Number()), this), 1407));
    id->addStretch();
    layout->addLayout(id);

    layout->addWidget(new QLabel(QStringLiteral("Note"), this));
    text_ = Named(new QPlainTextEdit(this), 1406);
    text_->setTabChangesFocus(true);
    text_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    text_->setPlainText(NoteTextForEdit(form.text));
    text_->setMinimumSize(460, 140);
    layout->addWidget(text_);

    auto* pick = new QGridLayout;
    pick->addWidget(new QLabel(QStringLiteral("Type"), this), 0, 0);
    pick->addWidget(new QLabel(QStringLiteral("Item"), this), 0, 1);
    type_ = Named(new QComboBox(this), 1160);
    for (const std::string& name : Doc::NoteForm::TypeNames())
        type_->addItem(QString::fromStdString(name));
    item_ = Named(new QComboBox(this), 1161);
    item_->setMinimumWidth(200);
    auto* add = Named(new QPushButton(QStringLiteral("Add Item Link"), this), 1409);
    // Push buttons in a dialog are auto-default, so without this Enter in a combo box could press
    // the link button instead of OK.
    add->setAutoDefault(false);
    pick->addWidget(type_, 1, 0);
    pick->addWidget(item_, 1, 1);
    pick->addWidget(add, 1, 2);
    layout->addLayout(pick);

    layout->addWidget(new QLabel(QStringLiteral("Linked Items"), this));
    links_ = Named(new QTreeWidget(this), 1259);
    links_->setHeaderLabels({QStringLiteral("Item"), QStringLiteral("Type")});
    links_->setRootIsDecorated(false);
    links_->setSelectionMode(QAbstractItemView::SingleSelection);
    links_->setMinimumHeight(110);
    layout->addWidget(links_);
    auto* remove = Named(new QPushButton(QStringLiteral("Remove Item Link"), this), 1411);
    remove->setAutoDefault(false);
    auto* removeRow = new QHBoxLayout;
    removeRow->addWidget(remove);
    removeRow->addStretch();
    layout->addLayout(removeRow);

    auto* buttons = new QDialogButtonBox(this);
    Named(buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole), 1);
    Named(buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole), 2);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);

    // The type box starts on the preset row's type, the item box on its row.
    type_->setCurrentIndex(form.PresetType());
    // Called by hand because the signal is connected further down. It selects the first item, so
    // the preset item has to be set after it.
    FillItems(form.PresetType());
    if (form.PresetItem() >= 0) item_->setCurrentIndex(form.PresetItem());
    connect(type_, &QComboBox::currentIndexChanged, this, &NoteDialog::FillItems);
    connect(add, &QPushButton::clicked, this, [this] {
        if (form_.AddLink(type_->currentIndex(), item_->currentIndex())) FillLinks();
    });
    connect(remove, &QPushButton::clicked, this, [this] {
        // The row serves as the link's index in the form, which holds because FillLinks adds the
        // lines in the order of Links() and the tree is not sorted.
        const QModelIndex current = links_->currentIndex();
        if (current.isValid() && form_.RemoveLink(current.row())) FillLinks();
    });
    FillLinks();
    text_->setFocus();
}

void NoteDialog::FillItems(int type) {
    item_->clear();
    for (const std::string& name : form_.ItemNames(type))
        item_->addItem(QString::fromStdString(name));
    item_->setCurrentIndex(item_->count() > 0 ? 0 : -1);
}

void NoteDialog::FillLinks() {
    links_->clear();
    for (const Doc::NoteLink& link : form_.Links()) {
        auto* line = new QTreeWidgetItem(links_);
        line->setText(0, QString::fromStdString(form_.LinkName(link)));
        line->setText(1, QString::fromStdString(Doc::NoteForm::LinkType(link)));
    }
    // Both columns sized to their contents.
    links_->resizeColumnToContents(0);
    links_->resizeColumnToContents(1);
    // The rebuild drops the old current line, so the first one is chosen and Remove has a target
    // again.
    if (links_->topLevelItemCount() > 0) links_->setCurrentItem(links_->topLevelItem(0));
}

void NoteDialog::accept() {
    form_.text = NoteTextToStore(text_->toPlainText());
    QDialog::accept();
}

}  // namespace Dialog
