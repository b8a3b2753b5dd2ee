#pragma once

#include <QDialog>
#include <functional>

class QCheckBox;
class QComboBox;

#include "document/PrintSelection.h"
#include "model/Names.h"

class QButtonGroup;
class QCheckBox;
class QRadioButton;
class QSpinBox;
class QTreeWidget;
class QTreeWidgetItem;

namespace Database {
class CPERT;
}

namespace Dialog {

// "Printing Options" of the Advanced edition: the tree of the visible tabs and the tree of all
// tabs ("Show Hidden Tabs" swaps them), the "Print Zeridodo" outline choice (stored in the
// forecast as soon as it is chosen) and "Page Setup". OK writes the print flags from the tree
// shown.
class PrintOptionsAdvancedDialog final : public QDialog {
    Q_OBJECT
  public:
    PrintOptionsAdvancedDialog(const Database::CPERT& root, std::function<void()> pageSetup,
                               QWidget* parent = nullptr);

    const Doc::PrintSelection& Selection() const { return selection_; }
    // The tree whose ticks are the print flags (the one shown).
    Doc::PrintSelection::Tree ShownTree() const;
    // The sheet outline chosen (kept even when the dialog is cancelled).
    std::int32_t Layout() const { return layout_; }
    QTreeWidget* TreeShown() const;
    // Clicks the check image of the node of the tree shown (as the mouse does).
    void ClickNode(int node);

    void accept() override;

  private:
    void Fill(Doc::PrintSelection::Tree tree);
    void Refresh();
    void Clicked(Doc::PrintSelection::Tree tree, QTreeWidgetItem* item);

    Doc::PrintSelection selection_;
    std::int32_t layout_;
    QTreeWidget* trees_[2];
    QCheckBox* showHidden_;
    QButtonGroup* outline_;
    bool filling_ = false;
};

// "Printing Options" of the Standard and Basic editions: All or Current for scenarios and
// companies (Standard) and years, and the sheet ("Zeridodo") and graph page ("Graphs", "Graph").
// (Plain values here: this header stays clear of the drawing code, whose namespace clashes with
// a name the X11 headers of Qt's GUI application bring in.)
class PrintOptionsSimpleDialog final : public QDialog {
    Q_OBJECT
  public:
    struct Choice {
        bool allScenarios = false;
        bool allCompanies = false;
        bool allYears = false;
        bool sheets = true;
        bool graphs = false;
    };
    PrintOptionsSimpleDialog(Database::Edition edition, const Choice& initial,
                             std::function<void()> pageSetup, QWidget* parent = nullptr);
    Choice Chosen() const;

  private:
    Database::Edition edition_;
    QRadioButton* allScenarios_ = nullptr;
    QRadioButton* allCompanies_ = nullptr;
    QRadioButton* allYears_ = nullptr;
    QCheckBox* sheets_;
    QCheckBox* graphs_;
};

// "Page Setup": the four margins in whole millimetres (kept in the forecast), and the fit to the
// page width with its months per page and the paper's orientation (kept with the user's
// preferences).
class PageSetupDialog final : public QDialog {
    Q_OBJECT
  public:
    struct Fit {
        bool fitWidth = false;
        int months = 0;  // 0 Auto, 3, 4, 6 or 12
        bool portrait = false;
    };
    PageSetupDialog(int left, int top, int right, int bottom, const Fit& fit,
                    QWidget* parent = nullptr);
    int Left() const;
    int Top() const;
    int Right() const;
    int Bottom() const;
    Fit Chosen() const;

  private:
    QSpinBox* top_;
    QSpinBox* left_;
    QSpinBox* right_;
    QSpinBox* bottom_;
    QCheckBox* fitWidth_;
    QComboBox* months_;
    QComboBox* orientation_;
};

}  // namespace Dialog
