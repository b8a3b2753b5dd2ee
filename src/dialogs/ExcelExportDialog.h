#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <thread>

#include "excel_export/ExcelExport.h"

class QComboBox;
class QKeyEvent;
class QProgressBar;
class QPushButton;
class QShowEvent;

namespace Dialog {

// "Excel Export": builds and writes the workbook on a worker thread while a progress bar advances.
// Standard and Basic: the export of view 0 starts as soon as the dialog shows. Advanced: "Select
// View to Export" (the view on screen preselected), "Export" starts it. "Cancel" closes the idle
// dialog and, during the export, stops it (nothing is written). Escape does nothing. The dialog
// closes itself when the worker has ended; Outcome() says how.
class ExcelExportDialog final : public QDialog {
    Q_OBJECT
  public:
    // request: the forecast (calculated, unchanged while the dialog runs), its last-modified
    // time, the edition's layout and the view preselected; its path, progress and cancellation
    // are the dialog's. views: the names of the forecast's views (Advanced).
    ExcelExportDialog(const Database::CExcelThreadData& request, const QStringList& views,
                      QWidget* parent = nullptr);
    ~ExcelExportDialog() override;

    // Where the workbook goes; when empty at the start of the export, choosePath is asked (an
    // empty answer starts nothing).
    void SetPath(const QString& path) { path_ = path; }
    std::function<QString()> choosePath;
    // Shows a message box owned by the dialog (the export's failures, captioned "Error").
    std::function<void(const QString& caption, const QString& text)> tell;
    // The message of a failed export: "Could not write the workbook: " and the reason when the
    // file could not be written, else the failed step's message.
    static QString FailureText(const ExcelExport::ExportResult& result);

    enum class Outcome { NotRun, Written, Failed, Cancelled };
    Outcome GetOutcome() const { return outcome_; }
    const ExcelExport::ExportResult& Result() const { return result_; }
    QString Path() const { return path_; }
    // The view exported (Advanced) or 0.
    int ExportedView() const { return request_.m_nView; }
    bool Exporting() const { return worker_.joinable() && !finished_; }

    // Test seam: called on the worker thread after every progress step, before the step is
    // shown (a test holds the worker here to press Cancel at a known point).
    static void SetWorkerStepHook(std::function<void(int position)> hook);

  public slots:
    void reject() override;  // Escape and the close box: nothing

  protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void StartExport();
    void CancelPressed();
    void Finished(const ExcelExport::ExportResult& result);

    Database::CExcelThreadData request_;
    QString path_;
    QProgressBar* progress_ = nullptr;
    QComboBox* views_ = nullptr;
    QPushButton* export_ = nullptr;
    QPushButton* cancel_ = nullptr;
    std::thread worker_;
    std::atomic<bool> cancelRequested_{false};
    bool started_ = false;
    bool finished_ = false;
    Outcome outcome_ = Outcome::NotRun;
    ExcelExport::ExportResult result_;
};

}  // namespace Dialog
