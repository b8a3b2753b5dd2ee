#pragma once

#include <QDialog>
#include <functional>
#include <vector>

#include "document/HideEdits.h"

class QTreeWidget;

namespace Dialog {

class ScopeBox;

// "Unhide": the two-column list ("Item", "Type") of the hidden entities of one kind, the scope
// radio groups of the edition (those the kind uses enabled at "Current"), "Unhide" (the default
// button) and "Exit". Unhide hands the selected entries' list positions, in list order, and the
// scope to the unhider, then fills the list anew; the dialog stays open until Exit. The Basic and
// Standard lists choose one entry, the Advanced list several. With no entry chosen Unhide does
// nothing.
class UnhideDialog final : public QDialog {
    Q_OBJECT
  public:
    using Lister = std::function<std::vector<Doc::UnhideEntry>()>;
    using Unhider = std::function<void(const std::vector<int>& positions, const Doc::HideScope&)>;

    // enabled: Doc::UnhideGroups for the kind.
    UnhideDialog(Database::Edition edition, const Doc::ScopeGroups& enabled, Lister lister,
                 Unhider unhider, QWidget* parent = nullptr);

    // Fills the list from the lister.
    void Refill();
    QTreeWidget* List() const { return list_; }
    ScopeBox* Groups() const { return groups_; }

  private:
    void Unhide();

    QTreeWidget* list_;
    ScopeBox* groups_;
    Lister lister_;
    Unhider unhider_;
};

}  // namespace Dialog
