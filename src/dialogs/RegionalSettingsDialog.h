#pragma once

#include <QDialog>

class QButtonGroup;

namespace Dialog {

// The region of a new forecast: ten radio buttons and only an OK button. Escape closes it
// without a choice (rejected), so the caller keeps the stored region.
class RegionalSettingsDialog final : public QDialog {
    Q_OBJECT
  public:
    explicit RegionalSettingsDialog(int region, QWidget* parent = nullptr);

    // The selected region, 0 to 9.
    int Region() const;
    void SetRegion(int region);

  private:
    QButtonGroup* group_;
};

}  // namespace Dialog
