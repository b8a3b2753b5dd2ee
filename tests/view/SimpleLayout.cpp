/*
 * Paints the window's simple page again over an offscreen image and copies what it reports into
 * plain Qt values. LayoutOf does the painting through a device context that also records each
 * text, then reads tabs, rows, columns and graph parts from the page. The member functions only
 * search those copies, so a layout is a snapshot that needs neither view nor document afterwards,
 * and goes stale once the window changes.
 */
#include "SimpleLayout.h"

#include <QImage>
#include <QPainter>
#include <QScrollBar>

#include "display/Graph.h"
#include "display/Layout.h"
#include "display/SimplePage.h"
#include "document/Document.h"
#include "platform/qt/QtDeviceContext.h"
#include "view/SheetView.h"

namespace {

QRect ToQRect(const Display::Rect& r) {
    return QRect(r.left, r.top, r.Width(), r.Height());
}

// Draws through a Qt device context and keeps every text with its measured width.
class Keeping final : public Display::DeviceContext {
  public:
    // Both references are borrowed: the wrapped context and the list must outlive this object.
    Keeping(Platform::QtDeviceContext& dc, QList<SimpleLayout::Text>& texts)
        : dc_(dc), texts_(texts) {}
    double UnitsPerMmX() const override { return dc_.UnitsPerMmX(); }
    double UnitsPerMmY() const override { return dc_.UnitsPerMmY(); }
    bool IsPrinting() const override { return dc_.IsPrinting(); }
    void SelectFont(const Display::FontSpec& font) override { dc_.SelectFont(font); }
    const Display::FontSpec& Font() const override { return dc_.Font(); }
    int FontHeight() override { return dc_.FontHeight(); }
    Display::Size TextExtent(std::string_view text) override { return dc_.TextExtent(text); }
    void Text(const Display::Rect& cell, const Display::Rect& clip, std::string_view text,
              Display::Align align, Display::Colour colour) override {
        // Recorded with the font selected at this moment, so the width is measured just as the
        // text will be drawn. The text counts as the title when it has both the title colour and
        // weight 900; either alone is not enough. The length is passed because a string_view need
        // not end in a null.
        texts_.push_back({QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())),
                          ToQRect(cell), dc_.TextExtent(text).cx,
                          colour == Display::Colours::kTitle && dc_.Font().weight == 900});
        dc_.Text(cell, clip, text, align, colour);
    }
    void FillRect(const Display::Rect& rect, Display::Colour colour) override {
        dc_.FillRect(rect, colour);
    }
    void FrameRect(const Display::Rect& rect, Display::Colour colour) override {
        dc_.FrameRect(rect, colour);
    }
    void RoundRect(const Display::Rect& rect, int w, int h, Display::Colour pen,
                   Display::Colour brush) override {
        dc_.RoundRect(rect, w, h, pen, brush);
    }
    void Line(int x1, int y1, int x2, int y2, Display::Colour colour) override {
        dc_.Line(x1, y1, x2, y2, colour);
    }
    void Ellipse(const Display::Rect& rect, Display::Colour pen, Display::Colour brush) override {
        dc_.Ellipse(rect, pen, brush);
    }
    void SetClip(const Display::Rect& clip) override { dc_.SetClip(clip); }

  private:
    Platform::QtDeviceContext& dc_;
    QList<SimpleLayout::Text>& texts_;
};

}  // namespace

// The first match wins. "Consolidated" can stand in both the scenario and the company strip, so a
// caller who means one of them must pass its strip.
int SimpleLayout::TabIndex(const QString& caption, int strip) const {
    for (qsizetype t = 0; t < tabs.size(); ++t) {
        if (tabs[t].caption == caption && (strip == 0 || tabs[t].strip == strip))
            return static_cast<int>(t);
    }
    return -1;
}

// Counts down on matching captions only: with nth 1 the first match is passed over and the second
// returned. Too few matches give -1.
int SimpleLayout::RowIndex(const QString& caption, int nth) const {
    for (qsizetype r = 0; r < rows.size(); ++r) {
        if (rows[r].caption == caption && nth-- == 0) return static_cast<int>(r);
    }
    return -1;
}

// The point (-1, -1) stands for a tab that was not found, here and in the two functions below for
// a row; it lies outside the viewport.
QPoint SimpleLayout::TabCentre(const QString& caption, int strip) const {
    const int t = TabIndex(caption, strip);
    return t < 0 ? QPoint(-1, -1) : tabs[t].rect.center();
}

QPoint SimpleLayout::DescriptionCentre(const QString& caption, int nth) const {
    const int r = RowIndex(caption, nth);
    return r < 0 ? QPoint(-1, -1) : rows[r].description.center();
}

// The month indexes the array directly and must be 0 to 11. The point takes its x from the month
// column and its y from the row: a column from 300 to 360 gives x 330.
QPoint SimpleLayout::MonthCell(const QString& caption, int month, int nth) const {
    const int r = RowIndex(caption, nth);
    if (r < 0) return QPoint(-1, -1);
    const auto [left, right] = months[static_cast<size_t>(month)];
    return QPoint((left + right) / 2, rows[r].rect.center().y());
}

// Several texts may be marked as title; the first drawn is returned. Without one the result has an
// empty text and width 0.
SimpleLayout::Text SimpleLayout::Title() const {
    for (const auto& t : texts) {
        if (t.title) return t;
    }
    return {};
}

SimpleLayout LayoutOf(const View::SheetView& view) {
    SimpleLayout layout;
    auto* document = view.Document();
    // Without a document the layout stays empty, so every index lookup gives -1.
    if (document == nullptr) return layout;
    const QWidget* viewport = view.viewport();
    QImage image(viewport->size(), QImage::Format_RGB32);
    QPainter painter(&image);
    Platform::QtDeviceContext qt(painter, false);
    // Writes straight into layout.texts while the page paints, which is why the page is painted
    // here and not merely laid out.
    Keeping dc(qt, layout.texts);
    Display::SimplePage page;
    const Display::SimplePage::Input input{
        document->Calculated(),
        document->Fields(),
        view.GetEdition(),
        Display::Rect{0, 0, viewport->width(), viewport->height()},
        view.horizontalScrollBar()->value(),
        view.verticalScrollBar()->value(),
        document->Fields().zoom,
        false,
        view.Position()};
    // Must come before the reads below, which take their values from the page just painted. The
    // input repeats the window's size, scroll values, zoom and position, so the rectangles come
    // out in viewport coordinates.
    page.Paint(dc, input);
    for (const auto& tab : page.Tabs()) {
        layout.tabs.push_back(
            {QString::fromStdString(tab.caption), ToQRect(tab.rect), static_cast<int>(tab.strip)});
    }
    for (const auto& row : page.Rows()) {
        layout.rows.push_back({QString::fromStdString(row.caption), ToQRect(row.rect),
                               ToQRect(row.description), row.section});
    }
    layout.rowArea = ToQRect(page.RowArea());
    for (int m = 0; m < 12; ++m)
        layout.months[static_cast<size_t>(m)] = page.MonthColumn(m);
    layout.taxColumn = {page.TaxColumn().first, page.TaxColumn().second};
    // On a year page the graph fields keep their defaults: no legend rows, empty rectangles and
    // plotted false.
    if (page.GraphShown()) {
        const auto& graph = page.Graph();
        for (const auto& row : graph.rows)
            layout.graphRows.push_back(ToQRect(row));
        layout.colourBar = ToQRect(graph.colourBar);
        layout.offsetBox = ToQRect(graph.offsetBox);
        layout.plotted = graph.plotted;
    }
    return layout;
}

// The bar and the point share viewport coordinates, while the colour is looked up relative to the
// bar's corner: with the bar's left at 100, a point at x 130 asks for column 30. The bar's size
// goes along so that the lookup fits the bar as drawn.
std::int32_t BarColourAt(const QRect& bar, const QPoint& point) {
    return static_cast<std::int32_t>(Display::ColourBarAt(
        point.x() - bar.left(), point.y() - bar.top(), bar.width(), bar.height()));
}
