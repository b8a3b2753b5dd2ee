#pragma once

#include <QDialog>
#include <QWidget>
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "dialogs/EntityDialogs.h"
#include "document/GraphEdits.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QListWidget;
class QPushButton;

// The graph dialogs: Add Graph, Edit Graph and Graph Options (the Graph Setup command), and the
// colour bar they and the Standard and Basic graph page pick colours from.
namespace Dialog {

// "Add Graph": "Graph Name" and "Copy From" ("Blank", then the graphs).
class AddGraphDialog final : public EntityDialog {
    Q_OBJECT
  public:
    explicit AddGraphDialog(const std::vector<std::string>& copyList, QWidget* parent = nullptr);
    QString Name() const;
    int CopyFrom() const;

  private:
    QLineEdit* name_;
    QComboBox* copy_;
};

// "Edit Graph": "Graph Name" filled with the graph's name.
class EditGraphDialog final : public EntityDialog {
    Q_OBJECT
  public:
    explicit EditGraphDialog(const QString& name, QWidget* parent = nullptr);
    QString Name() const;

  private:
    QLineEdit* name_;
};

// The colour bar: hues across, white at the top and black at the bottom. Moving the mouse over
// it previews the colour under the cursor, a click takes it. From the keyboard the arrows move a
// cursor over the bar (previewing) and Space or Enter takes its colour.
class ColourField final : public QWidget {
    Q_OBJECT
  public:
    explicit ColourField(QWidget* parent = nullptr);
    QSize sizeHint() const override { return {120, 60}; }
    // The colour at a point of the widget (0x00BBGGRR).
    std::uint32_t ColourAt(QPoint point) const;
    QPoint Cursor() const { return cursor_; }

  signals:
    void Previewed(std::uint32_t colour);
    void Taken(std::uint32_t colour);
    // The mouse left the bar: the swatches return to their stored colours.
    void Left();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    QPoint cursor_;
};

// "Graph Options": the scope boxes View, Scenario, Company and Year, the "Select Series" list,
// per kind (Actuals, Expected, Variances) a "Visible" box, twelve month boxes, "Select All" and
// "Unselect All", and the colour groups with their colour bar and swatch. Every change is applied
// at once through apply; the dialog closes with OK.
class GraphSetupDialog final : public QDialog {
    Q_OBJECT
  public:
    // apply runs an edit through the document (and redraws the sheet); true when it succeeded.
    GraphSetupDialog(const Database::CPERT& root, const Database::EntityAddress& position,
                     std::function<bool(const Doc::Edit&)> apply, QWidget* parent = nullptr);
    const Doc::GraphSetup& Setup() const { return setup_; }

  private:
    void Load();
    void FillScopes();
    void Run(const Doc::Edit& edit);
    void ShowSwatch(int kind, std::uint32_t colour);

    Doc::GraphSetup setup_;
    std::function<bool(const Doc::Edit&)> apply_;
    std::array<QComboBox*, 4> scopes_{};
    QListWidget* series_ = nullptr;
    std::array<QCheckBox*, 3> visible_{};
    std::array<std::array<QCheckBox*, 12>, 3> months_{};
    std::array<QFrame*, 3> swatches_{};
    std::array<ColourField*, 3> fields_{};
    bool loading_ = false;
};

}  // namespace Dialog
