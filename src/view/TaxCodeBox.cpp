/*
 * Puts a combo box inside a clipping parent widget laid over one cell. Place measures the entries
 * that Load put in, so after a new Load the widths stay as they were until Place runs again.
 */
#include "view/TaxCodeBox.h"

#include <QAbstractItemView>
#include <QKeyEvent>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <algorithm>

namespace View {

TaxCodeList::TaxCodeList(QWidget* parent) : QComboBox(parent) {
    setObjectName(QStringLiteral("taxCodeList"));
    setEditable(false);
}

// Return, Enter and Escape end here as signals and never reach QComboBox.
void TaxCodeList::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            emit EnterPressed();
            return;
        case Qt::Key_Escape:
            emit EscapePressed();
            return;
        default:
            QComboBox::keyPressEvent(event);
    }
}

TaxCodeBox::TaxCodeBox(QWidget* viewport) : QWidget(viewport), list_(new TaxCodeList(this)) {
    setObjectName(QStringLiteral("taxCodeBox"));
    setFocusProxy(list_);
    hide();
}

void TaxCodeBox::Load(const std::vector<std::string>& entries, int selected) {
    list_->clear();
    for (const auto& entry : entries)
        list_->addItem(QString::fromStdString(entry));
    // With 3 entries, 7 becomes 2 and -1 becomes 0. The inner max keeps the upper bound from
    // dropping below 0 for an empty list, which std::clamp does not allow.
    list_->setCurrentIndex(std::clamp(selected, 0, std::max(0, list_->count() - 1)));
}

void TaxCodeBox::Place(const QRect& cell, const QFont& font) {
    list_->setFont(font);
    list_->view()->setFont(font);
    const QFontMetrics metrics(font);
    int widest = 0;
    for (int i = 0; i < list_->count(); ++i)
        widest = std::max(widest, metrics.horizontalAdvance(list_->itemText(i)));
    // The list's own frame and arrow around its widest text.
    QStyleOptionComboBox option;
    option.initFrom(list_);
    const QSize needed = list_->style()->sizeFromContents(QStyle::CT_ComboBox, &option,
                                                          QSize(widest, metrics.height()), list_);
    list_->view()->setMinimumWidth(needed.width());
    setGeometry(cell);
    // A needed width of 120 over an 80-pixel cell gives a 120-pixel list, cut off at the cell's
    // right edge.
    list_->setGeometry(0, 0, std::max(needed.width(), cell.width()), cell.height());
}

}  // namespace View
