/*
 * Runs an Excel export on a worker thread while the dialog's event loop stays live. StartExport
 * copies the request, gives the copy its path, progress and cancellation callbacks and starts the
 * thread. Progress steps and the final result come back to the GUI thread as queued calls;
 * Finished then joins the thread, records the outcome and closes the dialog. Cancel works through
 * the atomic cancelRequested_, which the worker's callback reads.
 */
#include "dialogs/ExcelExportDialog.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>
#include <mutex>

namespace Dialog {

namespace {

// Guards StepHook, which one thread may set while the worker calls it. A function-local static is
// built on first use, and C++ makes that initialisation thread-safe.
std::mutex& HookMutex() {
    static std::mutex mutex;
    return mutex;
}

std::function<void(int)>& StepHook() {
    static std::function<void(int)> hook;
    return hook;
}

}  // namespace

QString ExcelExportDialog::FailureText(const ExcelExport::ExportResult& result) {
    if (result.writeFailed)
        return QStringLiteral("Could not write the workbook: ") +
               QString::fromStdString(result.detail);
    return QString::fromStdString(result.error);
}

void ExcelExportDialog::SetWorkerStepHook(std::function<void(int)> hook) {
    // The worker holds this lock while the hook runs, so a change waits for a step in progress;
    // the hook itself must not call this function.
    const std::lock_guard lock(HookMutex());
    StepHook() = std::move(hook);
}

ExcelExportDialog::ExcelExportDialog(const Database::CExcelThreadData& request,
                                     const QStringList& views, QWidget* parent)
    : QDialog(parent), request_(request) {
    setObjectName(QStringLiteral("ExcelExport"));
    setWindowTitle(QStringLiteral("Excel Export"));
    progress_ = new QProgressBar(this);
    progress_->setObjectName(QStringLiteral("progress"));
    // 0 of 1 shows an empty bar until the first step brings the real maximum; a range of 0..0
    // would show Qt's busy indicator.
    progress_->setRange(0, 1);
    progress_->setValue(0);
    progress_->setMinimumWidth(300);
    cancel_ = new QPushButton(QStringLiteral("Cancel"), this);
    cancel_->setObjectName(QStringLiteral("cancel"));
    // Cancel holds the focus during the export. With auto-default off, Return does not press it;
    // Space still does.
    cancel_->setAutoDefault(false);

    auto* layout = new QVBoxLayout(this);
    auto* buttons = new QHBoxLayout;
    if (request_.m_bAdvanced) {
        views_ = new QComboBox(this);
        views_->setObjectName(QStringLiteral("views"));
        views_->addItems(views);
        // With three views, 2 selects the last one, while 3 or -1 falls back to the first.
        views_->setCurrentIndex(
            request_.m_nView >= 0 && request_.m_nView < views.size() ? request_.m_nView : 0);
        auto* label = new QLabel(QStringLiteral("Select &View to Export"), this);
        label->setBuddy(views_);
        layout->addWidget(label);
        layout->addWidget(views_);
        export_ = new QPushButton(QStringLiteral("&Export"), this);
        export_->setObjectName(QStringLiteral("export"));
        export_->setDefault(true);
        buttons->addStretch();
        buttons->addWidget(export_);
        connect(export_, &QPushButton::clicked, this, &ExcelExportDialog::StartExport);
    } else {
        buttons->addStretch();
    }
    buttons->addWidget(cancel_);
    layout->addWidget(progress_);
    layout->addLayout(buttons);
    connect(cancel_, &QPushButton::clicked, this, &ExcelExportDialog::CancelPressed);
}

ExcelExportDialog::~ExcelExportDialog() {
    // The worker reads the forecast: it is stopped and waited for before anything goes.
    cancelRequested_ = true;
    // Not joinable when no export ran or Finished has already joined. Destroying a joinable
    // std::thread would terminate the program.
    if (worker_.joinable()) worker_.join();
}

void ExcelExportDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (request_.m_bAdvanced) {
        views_->setFocus();
    } else if (!started_) {
        // Standard and Basic export at once, once the dialog is on screen.
        QTimer::singleShot(0, this, &ExcelExportDialog::StartExport);
    }
}

void ExcelExportDialog::keyPressEvent(QKeyEvent* event) {
    // Escape does not close the dialog (the worker may be writing).
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

// QDialog's close event goes through reject() and is ignored while the dialog stays visible. Code
// that must close the dialog therefore calls done() directly.
void ExcelExportDialog::reject() {
    // The close box and Escape do nothing; Cancel and the worker's end close the dialog.
}

// started_ is set only once there is a path, so after a dismissed chooser Export can be pressed
// again.
void ExcelExportDialog::StartExport() {
    if (started_) return;
    if (path_.isEmpty() && choosePath) path_ = choosePath();
    if (path_.isEmpty()) {
        // No place chosen: the idle Advanced dialog stays, the Standard one closes.
        if (!request_.m_bAdvanced) done(QDialog::Rejected);
        return;
    }
    started_ = true;
    if (views_ != nullptr) {
        // Must come before the request is copied below, or the worker would export the preselected
        // view.
        request_.m_nView = views_->currentIndex();
        views_->setEnabled(false);
    }
    if (export_ != nullptr) export_->setEnabled(false);
    cancel_->setFocus();

    Database::CExcelThreadData run = request_;
    run.m_path = path_.toStdString();
    QPointer<QProgressBar> bar(progress_);
    // Called on the worker, which must not touch widgets, so the bar is updated by a queued call
    // on its own thread.
    run.m_progress = [bar](int position, int maximum) {
        {
            const std::lock_guard lock(HookMutex());
            if (StepHook()) StepHook()(position);
        }
        QMetaObject::invokeMethod(
            bar,
            [bar, position, maximum] {
                if (bar.isNull()) return;
                bar->setRange(0, maximum);
                bar->setValue(position);
            },
            Qt::QueuedConnection);
    };
    // Capturing this relies on the destructor joining the worker before any member is destroyed.
    run.m_cancelled = [this] { return cancelRequested_.load(); };
    worker_ = std::thread([this, run] {
        ExcelExport::ExportResult result = ExcelExport::ExcelExportThread(run);
        // Queued, so that Finished runs on the dialog's thread: a thread cannot join itself.
        QMetaObject::invokeMethod(
            this, [this, result] { Finished(result); }, Qt::QueuedConnection);
    });
}

void ExcelExportDialog::CancelPressed() {
    if (!started_) {
        done(QDialog::Rejected);
        return;
    }
    // The worker stops at its next step and writes nothing; the dialog closes when it has.
    cancelRequested_ = true;
    cancel_->setEnabled(false);
}

void ExcelExportDialog::Finished(const ExcelExport::ExportResult& result) {
    if (worker_.joinable()) worker_.join();
    finished_ = true;
    result_ = result;
    // The result decides, not cancelRequested_: a Cancel that comes too late still ends as
    // Written.
    if (result.ok) {
        outcome_ = Outcome::Written;
    } else if (result.cancelled) {
        outcome_ = Outcome::Cancelled;
    } else {
        outcome_ = Outcome::Failed;
    }
    // The messages are owned by this dialog: the steps that failed while the export went on,
    // then the failure that stopped it.
    if (tell && !result.cancelled) {
        for (const std::string& warning : result.warnings)
            tell(QStringLiteral("Error"), QString::fromStdString(warning));
        if (outcome_ == Outcome::Failed) tell(QStringLiteral("Error"), FailureText(result));
    }
    done(result.ok ? QDialog::Accepted : QDialog::Rejected);
}

}  // namespace Dialog
