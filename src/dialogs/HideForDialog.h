#pragma once

#include <QDialog>

#include "document/HideEdits.h"

namespace Dialog {

class ScopeBox;

// "Hide For": the scope radio groups of the edition (Basic: Years; Standard: Scenarios,
// Companies, Years; Advanced: Views too), those that apply to the entity enabled at "Current",
// "Hide" (the default button, ends with OK) and "Cancel".
class HideForDialog final : public QDialog {
    Q_OBJECT
  public:
    // applying: Doc::HideGroups for the entity.
    HideForDialog(Database::Edition edition, const Doc::ScopeGroups& applying,
                  QWidget* parent = nullptr);

    Doc::HideScope Scope() const;
    ScopeBox* Groups() const { return groups_; }

  private:
    ScopeBox* groups_;
};

}  // namespace Dialog
