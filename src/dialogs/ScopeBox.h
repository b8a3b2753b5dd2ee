#pragma once

#include <QWidget>
#include <array>

#include "document/HideEdits.h"

class QButtonGroup;
class QGroupBox;

namespace Dialog {

// The radio groups of the Hide For and Unhide dialogs: "Views", "Scenarios", "Companies" and
// "Years", each with "All" and "Current", as many as the edition's dialog has. Groups that apply
// start at "Current"; the others are disabled (at "Current", which is what they act as).
class ScopeBox final : public QWidget {
    Q_OBJECT
  public:
    ScopeBox(Database::Edition edition, const Doc::ScopeGroups& enabled, QWidget* parent = nullptr);

    Doc::HideScope Scope() const;
    void SetChoice(Doc::ScopeLevel level, Doc::ScopeChoice choice);
    // The group of a level, or nullptr when the edition's dialog has none.
    QGroupBox* Group(Doc::ScopeLevel level) const { return groups_[static_cast<size_t>(level)]; }

  private:
    std::array<QGroupBox*, Doc::kScopeLevelCount> groups_{};
    std::array<QButtonGroup*, Doc::kScopeLevelCount> choices_{};
};

}  // namespace Dialog
