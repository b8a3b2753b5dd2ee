/*
 * Looks for a newer program version on a server and, if the user agrees, downloads its installer,
 * checks the signature and starts it. The work is a chain of network replies: Check,
 * VersionArrived, then after Yes Download, InstallerArrived and SignatureArrived, with reply_
 * holding the one transfer that is running. Each stage that cannot go on ends in Fail, which
 * deletes what created_ lists and rejects the dialog without a message. Only a started installer
 * accepts it, and RunUpdateCheck reports that as true.
 */
#include "dialogs/UpdateDialog.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <climits>

#include "BuildInfo.h"
#include "dialogs/UpdateCheck.h"

namespace Dialog {

namespace {

// A short wait, so that the dialog can appear before the check begins.
constexpr int kStartDelayMs = 100;
// A raw Ed25519 signature is 64 bytes long, so the limit only cuts off answers that are something
// else.
constexpr qint64 kMaxSignatureBytes = 1024;
const QString kVersionFile = QStringLiteral("Quorvel-Adv.ini");
const QString kLocalVersionFile = QStringLiteral("Ver.ini");

// The public key of the key that signs the program's installers (the private key is kept by
// whoever publishes releases, never with the program).
const char* const kDefaultPublicKey =
    "-----BEGIN PUBLIC KEY-----\n"
    "MCowBQYDK2VwAyEAsxduHCh3EqPz05vx/BLKW898u0aVzDVMTMb3s9sx2KE=\n"
    "-----END PUBLIC KEY-----\n";

// Every control starts hidden and disabled.
template <class W>
W* Hidden(W* widget, const char* name) {
    widget->setObjectName(QString::fromLatin1(name));
    widget->setVisible(false);
    widget->setEnabled(false);
    return widget;
}

// Enables as well as shows, undoing both halves of Hidden.
void Show(QWidget* widget) {
    widget->setEnabled(true);
    widget->setVisible(true);
}

void Hide(QWidget* widget) {
    widget->setVisible(false);
    widget->setEnabled(false);
}

// One switch for the whole process. It starts from the build's setting, and SetSelfUpdate changes
// it for this run only.
bool selfUpdate = Build::kSelfUpdate;

}  // namespace

bool SelfUpdate() {
    return selfUpdate;
}

void SetSelfUpdate(bool on) {
    selfUpdate = on;
}

// The settings win over the built-in values. An entry that is present but empty is not replaced by
// the default: an empty address gives an empty URL, and RunUpdateCheck then opens no dialog.
UpdateSource UpdateSourceFrom(QSettings& settings, const QString& folder) {
    UpdateSource source;
    const QString url =
        settings.value(QStringLiteral("Update/BaseUrl"), QString::fromLatin1(Build::kUpdateUrl))
            .toString();
    source.baseUrl = url.isEmpty() ? QUrl() : QUrl(url);
    source.publicKey =
        settings.value(QStringLiteral("Update/PublicKey"), QString::fromLatin1(kDefaultPublicKey))
            .toString()
            .toLatin1();
    source.folder = folder;
    return source;
}

// False covers the other outcomes alike: updates switched off, no address, no newer version, the
// user's refusal or a failure.
bool RunUpdateCheck(QSettings& settings, const QString& folder, QWidget* parent) {
    if (!SelfUpdate()) return false;
    UpdateSource source = UpdateSourceFrom(settings, folder);
    if (source.baseUrl.isEmpty()) return false;
    UpdateDialog dialog(std::move(source), parent);
    return dialog.exec() == QDialog::Accepted;
}

UpdateDialog::UpdateDialog(UpdateSource source, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint),
      source_(std::move(source)),
      network_(new QNetworkAccessManager(this)),
      start_(new QTimer(this)),
      checking_(Hidden(new QLabel(QStringLiteral("Checking for Updates..."), this), "checking")),
      found_(Hidden(new QLabel(QStringLiteral("Newer Version Found: "), this), "found")),
      version_(Hidden(new QLabel(this), "version")),
      question_(Hidden(new QLabel(QStringLiteral("Do you wish to download and install?"), this),
                       "question")),
      yes_(Hidden(new QPushButton(QStringLiteral("&Yes"), this), "yes")),
      no_(Hidden(new QPushButton(QStringLiteral("&No"), this), "no")),
      progressLabel_(
          Hidden(new QLabel(QStringLiteral("Download Progress"), this), "progressLabel")),
      progress_(Hidden(new QProgressBar(this), "progress")),
      cancel_(Hidden(new QPushButton(QStringLiteral("&Cancel"), this), "cancel")) {
    setObjectName(QStringLiteral("UpdateDialog"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(checking_);
    auto* versionRow = new QHBoxLayout;
    versionRow->addWidget(found_);
    versionRow->addWidget(version_);
    versionRow->addStretch();
    layout->addLayout(versionRow);
    layout->addWidget(question_);
    layout->addWidget(progressLabel_);
    layout->addWidget(progress_);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(yes_);
    buttons->addWidget(no_);
    buttons->addWidget(cancel_);
    layout->addLayout(buttons);
    setMinimumSize(300, 130);
    // Shows an empty bar until Progress learns the size. A range of 0 to 0 would show a busy bar
    // instead.
    progress_->setRange(0, 1);
    progress_->setValue(0);
    connect(yes_, &QPushButton::clicked, this, &UpdateDialog::Download);
    connect(no_, &QPushButton::clicked, this, &UpdateDialog::reject);
    connect(cancel_, &QPushButton::clicked, this, &UpdateDialog::reject);
    start_->setSingleShot(true);
    start_->setInterval(kStartDelayMs);
    connect(start_, &QTimer::timeout, this, &UpdateDialog::Check);
    // The check starts from the event loop, once exec is running, and not inside the constructor.
    start_->start();
}

// abort() emits finished at once. Disconnecting first keeps the handlers from running on a dialog
// that is being destroyed.
UpdateDialog::~UpdateDialog() {
    if (reply_ != nullptr) {
        reply_->disconnect(this);
        reply_->abort();
    }
}

QString UpdateDialog::VersionShown() const {
    return versionText_;
}

// Can be called again: Download gets the folder that Check made.
bool UpdateDialog::MakeDownloadFolder() {
    if (!downloads_.isEmpty()) return true;
    // The recovery folder holds the user's unsaved work: downloads go to a folder made for this
    // check alone (new and private, inside "Updates"), so that no name the server gives can meet
    // a file of the user's or of an earlier check.
    QString parent = source_.folder;
    // Both "a/b" and "a/b/" lead to "a/b/Updates".
    if (!parent.endsWith(QLatin1Char('/'))) parent += QLatin1Char('/');
    parent += QStringLiteral("Updates");
    if (!QDir().mkpath(parent)) return false;
    QTemporaryDir folder(parent + QStringLiteral("/check-XXXXXX"));
    if (!folder.isValid()) return false;
    // Otherwise the folder would vanish with this local object on return. From here on Fail has to
    // remove it.
    folder.setAutoRemove(false);
    downloads_ = folder.path();
    return true;
}

// A plain join, so the name must not contain a path separator. The names used are a constant and
// one that passed IsSafeInstallerName.
QString UpdateDialog::DownloadPath(const QString& name) const {
    return downloads_ + QLatin1Char('/') + name;
}

// Leaves the file open for the caller. The path is recorded only after a successful open, so that
// Fail cannot delete a file which was already there.
bool UpdateDialog::CreateDownload(QFile& file, const QString& name) {
    file.setFileName(DownloadPath(name));
    // NewOnly: an existing file is never opened, so never truncated.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered)) return false;
    created_.append(file.fileName());
    return true;
}

// A path that is not in created_ is left alone. The text must match exactly, so pass the file's
// own fileName().
void UpdateDialog::RemoveDownload(const QString& path) {
    if (!created_.removeOne(path)) return;
    QFile::remove(path);
}

QNetworkReply* UpdateDialog::Get(const QUrl& url) {
    QNetworkRequest request(url);
    // A copy kept anywhere on the way is never used.
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                         QNetworkRequest::AlwaysNetwork);
    request.setRawHeader("Cache-Control", "no-cache");
    // A server that stops sending does not hold the program.
    request.setTransferTimeout(source_.stallLimitMs);
    // Overwrites the previous pointer, so a request may start only after the one before has ended
    // and its handler has cleared reply_.
    reply_ = network_->get(request);
    return reply_;
}

void UpdateDialog::Check() {
    installerName_.clear();
    Show(checking_);
    if (!source_.baseUrl.isValid() || source_.baseUrl.isEmpty() || source_.folder.isEmpty() ||
        !MakeDownloadFolder()) {
        Fail();
        return;
    }
    // The last part of the base path is replaced unless it ends in a slash: "/a/b/" leads to
    // "/a/b/name", but "/a/b" to "/a/name".
    QNetworkReply* reply = Get(source_.baseUrl.resolved(QUrl(kVersionFile)));
    connect(reply, &QNetworkReply::downloadProgress, this, [this, reply](qint64 received, qint64) {
        if (received > kMaxVersionFileBytes) reply->abort();  // not a version file
    });
    connect(reply, &QNetworkReply::finished, this, &UpdateDialog::VersionArrived);
}

void UpdateDialog::VersionArrived() {
    QNetworkReply* reply = reply_;
    // Cleared first, so that reject no longer sees a running transfer. The reply is deleted later
    // because its own signal is still being handled.
    reply_ = nullptr;
    reply->deleteLater();
    if (reply->error() != QNetworkReply::NoError) {
        Fail();
        return;
    }
    // Asks for one byte more than allowed to tell a full file from one too long: 4096 bytes pass,
    // 4097 fail.
    const QByteArray bytes = reply->read(kMaxVersionFileBytes + 1);
    if (bytes.size() > kMaxVersionFileBytes) {
        Fail();
        return;
    }
    // The version file is kept as "Ver.ini" while it is read, then deleted.
    QFile local;
    if (!CreateDownload(local, kLocalVersionFile) || local.write(bytes) < 0) {
        Fail();
        return;
    }
    local.close();
    // Reopened in text mode, which turns CR LF line ends into plain LF before parsing.
    if (!local.open(QIODevice::ReadOnly | QIODevice::Text)) {
        Fail();
        return;
    }
    const QByteArray text = local.readAll();
    local.close();
    // Deleting it also frees the name, as CreateDownload refuses one that exists.
    RemoveDownload(local.fileName());
    const VersionFile file = ParseVersionFile(std::string_view(text.constData(), text.size()));
    // Having no newer version is the usual end of a check and takes the same silent way out as an
    // unusable name.
    if (!IsNewer(file.version) || !IsSafeInstallerName(file.installer)) {
        Fail();
        return;
    }
    installerName_ = QString::fromStdString(file.installer);
    versionText_ = QString::fromStdString(VersionText(file.version));
    Hide(checking_);
    version_->setText(versionText_);
    for (QWidget* widget : {static_cast<QWidget*>(found_), static_cast<QWidget*>(version_),
                            static_cast<QWidget*>(question_), static_cast<QWidget*>(yes_),
                            static_cast<QWidget*>(no_)})
        Show(widget);
    yes_->setDefault(true);
    yes_->setFocus();
    activateWindow();
}

void UpdateDialog::Download() {
    Hide(question_);
    Hide(yes_);
    Hide(no_);
    Show(progressLabel_);
    Show(progress_);
    Show(cancel_);
    cancel_->setDefault(true);
    cancel_->setFocus();
    // installer_ stays open from here until InstallerArrived closes it.
    if (!MakeDownloadFolder() || !CreateDownload(installer_, installerName_)) {
        Fail();
        return;
    }
    QUrl name;
    // setPath takes the text as a path only. Parsed as a URL, a name with "?" or "#" would be cut
    // at that character.
    name.setPath(installerName_);
    QNetworkReply* reply = Get(source_.baseUrl.resolved(name));
    // Writes the data as it arrives instead of holding the whole installer in memory. After a
    // failed write, abort ends the transfer with an error and InstallerArrived fails the check.
    connect(reply, &QNetworkReply::readyRead, this, [this, reply] {
        if (installer_.write(reply->readAll()) < 0) reply->abort();
    });
    connect(reply, &QNetworkReply::downloadProgress, this, &UpdateDialog::Progress);
    connect(reply, &QNetworkReply::finished, this, &UpdateDialog::InstallerArrived);
}

// Both numbers are divided by 4, which keeps the ratio and lets sizes up to about 8 GB fit an int:
// 3,000,000,000 bytes become 750,000,000. A size the server does not tell leaves the bar empty.
void UpdateDialog::Progress(qint64 received, qint64 total) {
    if (total <= 0) return;
    progress_->setRange(0, static_cast<int>(std::min<qint64>(total / 4, INT_MAX)));
    progress_->setValue(static_cast<int>(std::min<qint64>(received / 4, INT_MAX)));
}

void UpdateDialog::InstallerArrived() {
    QNetworkReply* reply = reply_;
    reply_ = nullptr;
    reply->deleteLater();
    // Picks up what no readyRead delivered. The outcome of this write is judged through error() on
    // the next line, before close(), which ignores flush errors.
    if (reply->error() == QNetworkReply::NoError) installer_.write(reply->readAll());
    const bool written = installer_.flush() && installer_.error() == QFileDevice::NoError;
    installer_.close();
    if (reply->error() != QNetworkReply::NoError || !written) {
        Fail();
        return;
    }
    // The detached signature: the installer's name + ".sig" beside it on the server.
    QUrl name;
    name.setPath(installerName_ + QStringLiteral(".sig"));
    QNetworkReply* signature = Get(source_.baseUrl.resolved(name));
    connect(signature, &QNetworkReply::downloadProgress, this,
            [signature](qint64 received, qint64) {
                if (received > kMaxSignatureBytes) signature->abort();
            });
    connect(signature, &QNetworkReply::finished, this, &UpdateDialog::SignatureArrived);
}

void UpdateDialog::SignatureArrived() {
    QNetworkReply* reply = reply_;
    reply_ = nullptr;
    reply->deleteLater();
    const QByteArray signature = reply->read(kMaxSignatureBytes + 1);
    // installer_ keeps its file name after closing, so the file is read back from disk under the
    // same path.
    QFile file(installer_.fileName());
    if (reply->error() != QNetworkReply::NoError || signature.size() > kMaxSignatureBytes ||
        !file.open(QIODevice::ReadOnly)) {
        Fail();
        return;
    }
    // The signature covers the whole file, so all of it is needed at once.
    const QByteArray bytes = file.readAll();
    file.close();
    const bool verified =
        VerifySignature(std::string_view(bytes.constData(), bytes.size()),
                        std::string_view(signature.constData(), signature.size()),
                        std::string_view(source_.publicKey.constData(), source_.publicKey.size()));
    if (!verified) {
        Fail();  // an installer that does not verify is deleted and never started
        return;
    }
    // Only the user may run it.
    if (!file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                             QFileDevice::ExeOwner) ||
        !QProcess::startDetached(QFileInfo(file).absoluteFilePath(), {})) {
        Fail();
        return;
    }
    // The started installer stays, in its folder.
    created_.clear();
    accept();
}

void UpdateDialog::reject() {
    // A running transfer is aborted first; its end fails the check.
    if (reply_ != nullptr) {
        // abort() runs the finished handler before it returns, and that handler calls Fail. Going
        // on would call Fail a second time.
        reply_->abort();
        return;
    }
    Fail();
}

// Serves for every end without an installer, not just for errors. The timer is stopped in case the
// dialog closes before the check began, and the file is closed because some platforms cannot
// delete an open one. The loop runs over a copy, as RemoveDownload shortens created_.
void UpdateDialog::Fail() {
    start_->stop();
    if (installer_.isOpen()) installer_.close();
    // Only what this check created goes, and its folder once empty.
    for (const QString& path : QStringList(created_))
        RemoveDownload(path);
    // rmdir removes an empty folder only, so anything else found in it stays.
    if (!downloads_.isEmpty()) QDir().rmdir(downloads_);
    downloads_.clear();
    // Calls the base class, because this class's own reject would lead back here without end.
    QDialog::reject();
}

}  // namespace Dialog
