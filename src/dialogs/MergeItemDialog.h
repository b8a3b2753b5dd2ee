#pragma once

#include <QDialog>
#include <string>
#include <vector>

class QListWidget;

namespace Dialog {

// "Merge Item": the list "Merge with" (the names of the other rows of the current row's type,
// Doc::MergeChoices), "OK" and "Cancel". Nothing is chosen at the start; OK without a choice only
// closes.
class MergeItemDialog final : public QDialog {
    Q_OBJECT
  public:
    explicit MergeItemDialog(const std::vector<std::string>& names, QWidget* parent = nullptr);

    // The list position of the chosen entry, or -1.
    int Chosen() const;
    QListWidget* List() const { return list_; }

  private:
    QListWidget* list_;
};

}  // namespace Dialog
