/*
 * Provides the name forms for graphs, a colour bar that can be worked by mouse or keyboard, and
 * the options dialog that ties the bar to a graph's settings. In the options dialog a control asks
 * setup_ for an edit, Run() hands it to the owner's callback, and Load() reads everything back
 * from setup_, so the controls show the stored state and not merely the last click. Scope and
 * series choices change setup_ directly and then reload. While lists are being filled, loading_ is
 * set so that their change signals are not taken for choices of the user.
 */
#include "dialogs/GraphDialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

#include "display/Graph.h"

namespace Dialog {

namespace {

QString FromStd(const std::string& text) {
    return QString::fromStdString(text);
}

QString BoxName(int id) {
    return QStringLiteral("box%1").arg(id);
}

QColor ToQColor(std::uint32_t colour) {
    return QColor(Display::Red(colour), Display::Green(colour), Display::Blue(colour));
}

// The control ids of a kind's boxes and buttons.
struct KindIds {
    int visible;
    // The twelve month boxes have consecutive ids from here: for the first kind, 1192 is month 0
    // and 1203 is month 11.
    int firstMonth;
    int selectAll;
    int unselectAll;
    int field;
    const char* group;
    const char* colourGroup;
};
// The position in this table is the kind number passed to setup_ and used to index the control
// arrays, so the rows must not be reordered alone.
constexpr std::array<KindIds, 3> kKinds = {{
    {1273, 1192, 1262, 1235, 1277, "Actuals", "Actual Colour"},
    {1274, 1204, 1236, 1237, 1275, "Expected", "Expected Colour"},
    {1284, 1216, 1238, 1239, 1276, "Variances", "Variance Colour"},
}};

// Setting PartiallyChecked makes Qt switch the box to three states. The other branch switches that
// off again, so that a user's click goes only between on and off.
void ShowTri(QCheckBox* box, Doc::Tri value) {
    if (value == Doc::Tri::Mixed) {
        box->setCheckState(Qt::PartiallyChecked);
    } else {
        box->setTristate(false);
        box->setChecked(value == Doc::Tri::On);
    }
}

}  // namespace

// ---- Add Graph and Edit Graph ----

AddGraphDialog::AddGraphDialog(const std::vector<std::string>& copyList, QWidget* parent)
    : EntityDialog(QStringLiteral("AddGraph"), QStringLiteral("Add Graph"), parent) {
    name_ = AddText(QStringLiteral("Graph Name"), QString(), 1017);
    copy_ = AddList(QStringLiteral("Copy From"), copyList, 1285);
    Finish();
}

QString AddGraphDialog::Name() const {
    return name_->text();
}

int AddGraphDialog::CopyFrom() const {
    // Counts from 0 in the copyList given to the constructor.
    return copy_->currentIndex();
}

EditGraphDialog::EditGraphDialog(const QString& name, QWidget* parent)
    : EntityDialog(QStringLiteral("EditGraph"), QStringLiteral("Edit Graph"), parent) {
    name_ = AddText(QStringLiteral("Graph Name"), name, 1017);
    Finish();
}

QString EditGraphDialog::Name() const {
    return name_->text();
}

// ---- the colour bar ----

ColourField::ColourField(QWidget* parent) : QWidget(parent) {
    // Without tracking, move events would arrive only while a button is held, and hovering would
    // preview nothing.
    setMouseTracking(true);
    // The bar takes focus by Tab as well as by click, which its key handling needs.
    setFocusPolicy(Qt::StrongFocus);
    setMinimumSize(60, 30);
}

std::uint32_t ColourField::ColourAt(QPoint point) const {
    return Display::ColourBarAt(point.x(), point.y(), width(), height());
}

void ColourField::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The width is rounded down to a multiple of 6: a widget 100 wide gets an image 96 wide, and
    // the last 4 columns stay unpainted. The lower limits keep the image from being empty in a
    // tiny widget.
    const int w = std::max(6, width() / 6 * 6);
    const int h = std::max(2, height());
    const auto pixels = Display::ColourBarPixels(w, h);
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // The pixels lie row by row: at a width of 96, the point x 5, y 2 is entry 2 * 96 + 5
            // = 197.
            const auto c =
                pixels[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)];
            image.setPixel(x, y, qRgb(Display::Red(c), Display::Green(c), Display::Blue(c)));
        }
    }
    painter.drawImage(0, 0, image);
    if (hasFocus()) {
        // The keyboard's cursor: a small square with a frame that shows on any colour.
        const QRect mark(cursor_.x() - 3, cursor_.y() - 3, 7, 7);
        painter.setPen(Qt::black);
        painter.drawRect(mark);
        painter.setPen(Qt::white);
        painter.drawRect(mark.adjusted(1, 1, -1, -1));
    }
}

void ColourField::mouseMoveEvent(QMouseEvent* event) {
    // Hovering only previews; cursor_ stays where the last click or arrow key put it.
    emit Previewed(ColourAt(event->position().toPoint()));
}

void ColourField::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    // The click also moves the keyboard's cursor, so arrow keys carry on from the clicked point.
    cursor_ = event->position().toPoint();
    emit Taken(ColourAt(cursor_));
}

void ColourField::leaveEvent(QEvent*) {
    // Lets the owner take back a preview when the mouse goes away without a click.
    emit Left();
}

void ColourField::keyPressEvent(QKeyEvent* event) {
    // Arrow keys move by 2 pixels, or by 10 with Shift for crossing the bar quickly.
    const int step = (event->modifiers() & Qt::ShiftModifier) ? 10 : 2;
    QPoint next = cursor_;
    switch (event->key()) {
        case Qt::Key_Left:
            next.rx() -= step;
            break;
        case Qt::Key_Right:
            next.rx() += step;
            break;
        case Qt::Key_Up:
            next.ry() -= step;
            break;
        case Qt::Key_Down:
            next.ry() += step;
            break;
        case Qt::Key_Space:
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // Returning here without calling the base class keeps the key from the dialog, where
            // Enter would otherwise press the default OK button.
            emit Taken(ColourAt(cursor_));
            return;
        default:
            // The base class ignores the key, which passes it on to the dialog; Escape still works
            // there.
            QWidget::keyPressEvent(event);
            return;
    }
    // Keeps the cursor on the painted part: in a widget 100 wide, x ends at 95, so a step of 10
    // from 94 stops at 95. The inner max() keeps the upper bound from falling below 0, since
    // std::clamp requires ordered bounds.
    cursor_ = QPoint(std::clamp(next.x(), 0, std::max(0, width() / 6 * 6 - 1)),
                     std::clamp(next.y(), 0, std::max(0, height() - 1)));
    update();
    // Moving the cursor only previews the colour; it is stored when Space or Enter emits Taken.
    emit Previewed(ColourAt(cursor_));
}

// ---- Graph Options ----

GraphSetupDialog::GraphSetupDialog(const Database::CPERT& root,
                                   const Database::EntityAddress& position,
                                   std::function<bool(const Doc::Edit&)> apply, QWidget* parent)
    : QDialog(parent), setup_(root, position), apply_(std::move(apply)) {
    setObjectName(QStringLiteral("GraphOptions"));
    setWindowTitle(QStringLiteral("Graph Options"));
    auto* layout = new QVBoxLayout(this);

    // The scope boxes.
    auto* scopes = new QGridLayout();
    // The order must match the values of Doc::GraphSetup::Scope, because the loop index is cast to
    // it. The ampersand gives each label an Alt key that moves the focus to its buddy box.
    const std::array<const char*, 4> labels = {"&View", "&Scenario", "&Company", "&Year"};
    for (int i = 0; i < 4; ++i) {
        auto* box = new QComboBox(this);
        box->setObjectName(BoxName(1114 + i));
        auto* label = new QLabel(QString::fromLatin1(labels[static_cast<size_t>(i)]), this);
        label->setBuddy(box);
        scopes->addWidget(label, 0, i);
        scopes->addWidget(box, 1, i);
        scopes_[static_cast<size_t>(i)] = box;
        // This signal also fires when the program fills or clears a box, with index -1 for an
        // empty one; both cases are turned away before setup_ is touched.
        connect(box, &QComboBox::currentIndexChanged, this, [this, i](int index) {
            if (loading_ || index < 0) return;
            setup_.SetScope(static_cast<Doc::GraphSetup::Scope>(i), index);
            // A new choice in the first box refills all four lists from setup_; the other boxes
            // keep their lists and only reload the values.
            if (i == 0) FillScopes();
            Load();
        });
    }
    layout->addLayout(scopes);

    auto* body = new QHBoxLayout();
    auto* seriesColumn = new QVBoxLayout();
    series_ = new QListWidget(this);
    series_->setObjectName(BoxName(1286));
    auto* seriesLabel = new QLabel(QStringLiteral("Select Se&ries"), this);
    seriesLabel->setBuddy(series_);
    seriesColumn->addWidget(seriesLabel);
    seriesColumn->addWidget(series_);
    body->addLayout(seriesColumn);
    connect(series_, &QListWidget::currentRowChanged, this, [this](int row) {
        if (loading_ || row < 0) return;
        setup_.SetSeries(row);
        Load();
    });

    const auto months = setup_.MonthCaptions();
    for (int k = 0; k < 3; ++k) {
        const auto& ids = kKinds[static_cast<size_t>(k)];
        auto* column = new QVBoxLayout();
        auto* group = new QGroupBox(QString::fromLatin1(ids.group), this);
        auto* groupLayout = new QVBoxLayout(group);
        auto* visible = new QCheckBox(QStringLiteral("Visible"), group);
        visible->setObjectName(BoxName(ids.visible));
        visible_[static_cast<size_t>(k)] = visible;
        groupLayout->addWidget(visible);
        // clicked comes from the user's action and not from setChecked(), so Load() can set the
        // box without starting an edit. A click on a mixed box makes it checked, which turns the
        // whole selection on.
        connect(visible, &QCheckBox::clicked, this, [this, k, visible] {
            Run(setup_.SetShown(k, visible->checkState() != Qt::Unchecked));
        });
        for (int m = 0; m < 12; ++m) {
            auto* box = new QCheckBox(FromStd(months[static_cast<size_t>(m)]), group);
            box->setObjectName(BoxName(ids.firstMonth + m));
            months_[static_cast<size_t>(k)][static_cast<size_t>(m)] = box;
            groupLayout->addWidget(box);
            connect(box, &QCheckBox::clicked, this, [this, k, m, box] {
                Run(setup_.SetMonth(k, m, box->checkState() != Qt::Unchecked));
            });
        }
        auto* all = new QPushButton(QStringLiteral("Select All"), group);
        all->setObjectName(QStringLiteral("button%1").arg(ids.selectAll));
        auto* none = new QPushButton(QStringLiteral("Unselect All"), group);
        none->setObjectName(QStringLiteral("button%1").arg(ids.unselectAll));
        for (auto* button : {all, none}) {
            // Push buttons in a QDialog are auto-default; left so, a focused one would take Enter
            // away from OK.
            button->setAutoDefault(false);
            groupLayout->addWidget(button);
        }
        connect(all, &QPushButton::clicked, this, [this, k] { Run(setup_.SetAllMonths(k, true)); });
        connect(none, &QPushButton::clicked, this,
                [this, k] { Run(setup_.SetAllMonths(k, false)); });
        column->addWidget(group);

        auto* colourGroup = new QGroupBox(QString::fromLatin1(ids.colourGroup), this);
        auto* colourLayout = new QHBoxLayout(colourGroup);
        auto* field = new ColourField(colourGroup);
        field->setObjectName(BoxName(ids.field));
        field->setAccessibleName(QString::fromLatin1(ids.colourGroup) + QStringLiteral(" bar"));
        auto* swatch = new QFrame(colourGroup);
        swatch->setObjectName(QStringLiteral("swatch%1").arg(ids.field));
        swatch->setAccessibleName(QString::fromLatin1(ids.colourGroup));
        swatch->setFrameShape(QFrame::Box);
        swatch->setMinimumSize(24, 24);
        // Needed for ShowSwatch(), which changes only the palette's window colour: without the
        // fill that colour would not be painted.
        swatch->setAutoFillBackground(true);
        colourLayout->addWidget(field, 1);
        colourLayout->addWidget(swatch);
        fields_[static_cast<size_t>(k)] = field;
        swatches_[static_cast<size_t>(k)] = swatch;
        // A preview shows in this kind's swatch; the others return to their stored colours.
        connect(field, &ColourField::Previewed, this, [this, k](std::uint32_t colour) {
            // The other swatches are reset as well because a keyboard preview ends without a Left
            // signal: one made in the first bar would otherwise still show while the second is
            // being tried.
            for (int other = 0; other < 3; ++other)
                ShowSwatch(other,
                           other == k ? colour : static_cast<std::uint32_t>(setup_.Colour(other)));
        });
        connect(field, &ColourField::Left, this, [this] {
            for (int other = 0; other < 3; ++other)
                ShowSwatch(other, static_cast<std::uint32_t>(setup_.Colour(other)));
        });
        // Only this signal stores a colour; the Load() inside Run() then paints the swatch from
        // what is stored.
        connect(field, &ColourField::Taken, this, [this, k](std::uint32_t colour) {
            Run(setup_.SetColour(k, static_cast<std::int32_t>(colour)));
        });
        column->addWidget(colourGroup);
        body->addLayout(column);
    }
    layout->addLayout(body);

    auto* buttons = new QDialogButtonBox(this);
    auto* ok = buttons->addButton(QStringLiteral("&OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("ok"));
    ok->setDefault(true);
    // Changes have already gone out through Run() one by one, so OK has nothing left to store.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons);

    // Both calls need every control to exist, so they come after the building. Load() also has to
    // precede the width calculation, which measures the names in the list.
    FillScopes();
    Load();
    // The list is as wide as its longest name.
    series_->setMinimumWidth(series_->sizeHintForColumn(0) + 2 * series_->frameWidth() +
                             series_->verticalScrollBar()->sizeHint().width());
    series_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    series_->setFocus();
}

void GraphSetupDialog::FillScopes() {
    // Clearing a box and adding its first entry both change the current index. Without the flag,
    // those signals would set the scope to entry 0 before the stored choice had been read.
    loading_ = true;
    for (int i = 0; i < 4; ++i) {
        auto* box = scopes_[static_cast<size_t>(i)];
        box->clear();
        for (const auto& entry : setup_.ScopeEntries(static_cast<Doc::GraphSetup::Scope>(i)))
            box->addItem(FromStd(entry));
        box->setCurrentIndex(setup_.ScopeIndex(static_cast<Doc::GraphSetup::Scope>(i)));
    }
    loading_ = false;
}

void GraphSetupDialog::Load() {
    loading_ = true;
    const auto names = setup_.SeriesNames();
    // The list is rebuilt only when the number of series differs; otherwise the names are replaced
    // in place. Choosing a row therefore does not clear the list from within its own signal when
    // the count is unchanged.
    if (series_->count() != static_cast<int>(names.size())) {
        series_->clear();
        for (const auto& name : names)
            series_->addItem(FromStd(name));
    } else {
        for (int i = 0; i < series_->count(); ++i)
            series_->item(i)->setText(FromStd(names[static_cast<size_t>(i)]));
    }
    series_->setCurrentRow(setup_.Series());
    const auto months = setup_.MonthCaptions();
    // With no targets for the present scope and series, the visibility and month boxes are
    // disabled, though their states are still refreshed.
    const bool any = setup_.HasTargets();
    for (int k = 0; k < 3; ++k) {
        ShowTri(visible_[static_cast<size_t>(k)], setup_.Shown(k));
        visible_[static_cast<size_t>(k)]->setEnabled(any);
        for (int m = 0; m < 12; ++m) {
            auto* box = months_[static_cast<size_t>(k)][static_cast<size_t>(m)];
            box->setText(FromStd(months[static_cast<size_t>(m)]));
            ShowTri(box, setup_.Month(k, m));
            box->setEnabled(any);
        }
        ShowSwatch(k, static_cast<std::uint32_t>(setup_.Colour(k)));
    }
    loading_ = false;
}

void GraphSetupDialog::Run(const Doc::Edit& edit) {
    if (loading_) return;
    // The callback may be empty, and its result is not used: Load() follows in every case, so
    // after a refused edit the clicked box goes back to the state setup_ reports.
    if (apply_) apply_(edit);
    Load();
}

void GraphSetupDialog::ShowSwatch(int kind, std::uint32_t colour) {
    auto* swatch = swatches_[static_cast<size_t>(kind)];
    // The palette is copied, changed and set again, as palette() gives read-only access.
    QPalette palette = swatch->palette();
    palette.setColor(QPalette::Window, ToQColor(colour));
    swatch->setPalette(palette);
}

}  // namespace Dialog
