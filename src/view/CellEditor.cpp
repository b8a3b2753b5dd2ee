#include "view/CellEditor.h"

#include <QButtonGroup>
#include <QKeyEvent>
#include <QPainter>
#include <QPushButton>
#include <algorithm>

#include "widgets/NumberEdit.h"

namespace View {

namespace {

QColor ToQColor(const Doc::Colour& colour) {
    return QColor(colour.red, colour.green, colour.blue);
}

const QColor kBorder(64, 64, 64);

// Plain flat buttons whose pressed mode reads at a glance at any size (the box keeps the style's
// own look and its background colour).
const char* const kButtonStyle =
    "QPushButton { background-color: rgb(240, 240, 240); border: 1px solid rgb(150, 150, 150);"
    " padding: 0px; color: black; }"
    "QPushButton:hover { background-color: rgb(252, 252, 252); }"
    "QPushButton:pressed, QPushButton:checked { background-color: rgb(170, 170, 170);"
    " border: 1px solid rgb(64, 64, 64); }";

}  // namespace

CellEditor::CellEditor(QWidget* viewport) : QWidget(viewport), modes_(new QButtonGroup(this)) {
    setObjectName(QStringLiteral("cellEditor"));
    setAutoFillBackground(false);
    box_ = new Widgets::NumberEdit(this);
    box_->setObjectName(QStringLiteral("cellEditorBox"));
    box_->setFrame(false);
    box_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    box_->setTextMargins(1, 0, 2, 0);
    setFocusProxy(box_);
    connect(box_, &Widgets::NumberEdit::EnterPressed, this, &CellEditor::Accepted);
    connect(box_, &Widgets::NumberEdit::EscapePressed, this, &CellEditor::Cancelled);
    modes_->setExclusive(true);
    for (int i = 0; i < Doc::kCellButtonCount; ++i) {
        const auto which = static_cast<Doc::CellButton>(i);
        auto* button = new QPushButton(QString::fromLatin1(Doc::CellButtonCaption(which)), this);
        button->setObjectName(QStringLiteral("cellButton%1").arg(i));
        // The focus stays in the box: a button acts on the box's text.
        button->setFocusPolicy(Qt::NoFocus);
        button->setAutoDefault(false);
        button->setStyleSheet(QString::fromLatin1(kButtonStyle));
        if (Doc::ModeOfButton(which) >= 0) {
            button->setCheckable(true);
            modes_->addButton(button, i);
        }
        connect(button, &QPushButton::clicked, this, [this, which] { emit ButtonClicked(which); });
        buttons_[static_cast<size_t>(i)] = button;
    }
    hide();
}

void CellEditor::Load(const Doc::CellEditState& state) {
    for (int i = 0; i < Doc::kCellButtonCount; ++i)
        offered_[static_cast<size_t>(i)] = state.Offers(static_cast<Doc::CellButton>(i));
    box_->SetBackground(ToQColor(state.Background()));
    ShowNumber(state);
}

void CellEditor::ShowNumber(const Doc::CellEditState& state) {
    // A mode the number has taken (from the previous year) is shown even where not offered.
    offered_[static_cast<size_t>(state.Mode())] = true;
    for (int i = 0; i < Doc::kCellButtonCount; ++i)
        buttons_[static_cast<size_t>(i)]->setVisible(offered_[static_cast<size_t>(i)]);
    if (auto* button = modes_->button(state.Mode())) button->setChecked(true);
    box_->SetNumberText(QString::fromStdString(state.Text()));
}

void CellEditor::Place(const QRect& cell, const QFont& font) {
    QWidget* viewport = parentWidget();
    setFont(font);
    box_->setFont(font);
    const QFontMetrics metrics(font);
    const int pad = std::max(3, metrics.height() / 3);
    const int height = std::max(cell.height(), metrics.height() + 4);
    // The strip: the offered buttons side by side inside a one-pixel frame.
    std::array<int, Doc::kCellButtonCount> left{};
    std::array<int, Doc::kCellButtonCount> widths{};
    int width = 1;
    for (int i = 0; i < Doc::kCellButtonCount; ++i) {
        const auto slot = static_cast<size_t>(i);
        if (!offered_[slot]) continue;
        buttons_[slot]->setFont(font);
        widths[slot] =
            std::max(metrics.horizontalAdvance(buttons_[slot]->text()) + 2 * pad, height);
        left[slot] = width;
        width += widths[slot] + 1;
    }
    QRect strip(0, 0, width, height + 2);
    // Below the cell, or above it when the viewport has no room below; kept inside the viewport
    // from the left when it would run past its right edge.
    const int viewportWidth = viewport != nullptr ? viewport->width() : cell.right() + width;
    const int viewportHeight = viewport != nullptr ? viewport->height() : cell.bottom() + height;
    int stripLeft = cell.left();
    if (stripLeft + strip.width() > viewportWidth)
        stripLeft = std::max(0, viewportWidth - strip.width());
    int stripTop = cell.bottom() + 1;
    if (stripTop + strip.height() > viewportHeight && cell.top() - strip.height() >= 0)
        stripTop = cell.top() - strip.height();
    strip.moveTo(stripLeft, stripTop);
    const QRect bounds = cell.united(strip);
    boxFrame_ = cell.translated(-bounds.topLeft());
    strip_ = strip.translated(-bounds.topLeft());
    for (int i = 0; i < Doc::kCellButtonCount; ++i) {
        const auto slot = static_cast<size_t>(i);
        if (offered_[slot])
            buttons_[slot]->setGeometry(strip_.left() + left[slot], strip_.top() + 1, widths[slot],
                                        height);
    }
    box_->setGeometry(boxFrame_.adjusted(1, 1, -1, -1));
    setGeometry(bounds);
    // Only the box and the strip cover the sheet.
    setMask(QRegion(boxFrame_).united(QRegion(strip_)));
    update();
}

void CellEditor::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(strip_, palette().window());
    painter.setPen(kBorder);
    painter.drawRect(strip_.adjusted(0, 0, -1, -1));
    painter.drawRect(boxFrame_.adjusted(0, 0, -1, -1));
}

void CellEditor::keyPressEvent(QKeyEvent* event) {
    // Up and Down from the box go on to the sheet.
    event->ignore();
}

}  // namespace View
