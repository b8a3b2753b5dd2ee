#include "view/MainView.h"

namespace View {

namespace {

// Placeholder until the sheet is drawn: holds the position only.
class CPlainView final : public CMainView {
  public:
    CPlainView(int mode, QWidget* parent) : CMainView(mode, parent) {}
    QRect HeaderRect() const override { return viewport()->rect(); }
};

}  // namespace

std::unique_ptr<CMainView> CMainView::Create(int runningMode, QWidget* parent) {
    return std::make_unique<CPlainView>(runningMode, parent);
}

}  // namespace View
