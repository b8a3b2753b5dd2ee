#pragma once

#include <QDialog>
#include <QFile>
#include <QString>
#include <QUrl>

class QLabel;
class QSettings;
class QNetworkAccessManager;
class QNetworkReply;
class QProgressBar;
class QPushButton;
class QTimer;

namespace Dialog {

// Where the update check looks and what it trusts.
struct UpdateSource {
    QUrl baseUrl;              // a folder URL ending in "/"; empty: no check
    QByteArray publicKey;      // the installer signer's public key (PEM, Ed25519)
    QString folder;            // the recovery folder: downloads go to a folder of their own in it
    int stallLimitMs = 10000;  // a transfer without progress for this long fails
};

// Asks the update server whether a newer version exists and, when the user agrees, downloads
// the installer with its detached signature, checks the signature and starts the installer.
// Accepted only when a verified installer was started; every failure ends it silently with
// Cancel (rejected), removing what it downloaded.
class UpdateDialog final : public QDialog {
    Q_OBJECT
  public:
    explicit UpdateDialog(UpdateSource source, QWidget* parent = nullptr);
    ~UpdateDialog() override;

    // The version the server named ("V1.0.25.0"), empty until it is read.
    QString VersionShown() const;

  protected:
    void reject() override;

  private:
    void Check();
    void VersionArrived();
    void Download();
    void InstallerArrived();
    void SignatureArrived();
    void Progress(qint64 received, qint64 total);
    // Ends with Cancel after removing what this check downloaded.
    void Fail();
    QNetworkReply* Get(const QUrl& url);
    // Makes this check's own download folder (once): false when it cannot be made.
    bool MakeDownloadFolder();
    // A file of that name in the download folder.
    QString DownloadPath(const QString& name) const;
    // Creates a file in the download folder that did not exist before (never an existing one)
    // and remembers it as this check's; false when it cannot.
    bool CreateDownload(QFile& file, const QString& name);
    // Deletes a file this check created; any other name is left alone.
    void RemoveDownload(const QString& path);

    UpdateSource source_;
    QNetworkAccessManager* network_;
    QNetworkReply* reply_ = nullptr;  // the running transfer, or none
    QFile installer_;
    QByteArray installerBytes_;
    QString installerName_;
    QString versionText_;
    QString downloads_;    // this check's download folder, empty until made
    QStringList created_;  // the files this check created there and has not removed
    QTimer* start_;

    QLabel* checking_;
    QLabel* found_;
    QLabel* version_;
    QLabel* question_;
    QPushButton* yes_;
    QPushButton* no_;
    QLabel* progressLabel_;
    QProgressBar* progress_;
    QPushButton* cancel_;
};

// Whether the program updates itself: the build's choice (CMake option QUORVEL_SELF_UPDATE),
// false where the system's packages bring the updates. Then there is no update check at all: none
// at start-up, no Help > Check For Updates, and the About box says how updates come.
bool SelfUpdate();
// Changes the choice for the rest of the process (the tests of both kinds of build).
void SetSelfUpdate(bool selfUpdate);

// The settings of the update check: "Update/BaseUrl" (an empty value turns the check off) and
// "Update/PublicKey" (PEM). The address defaults to the update server the build names
// (QUORVEL_UPDATE_URL), which is none unless a release build sets one: no made-up server is ever
// asked. The key defaults to the program's own.
UpdateSource UpdateSourceFrom(QSettings& settings, const QString& folder);

// Runs the check as a modal dialog; true when a verified installer was started and the program
// should end. Nothing is shown and nothing is asked when the check is turned off, when no server
// is named, or when the program does not update itself.
bool RunUpdateCheck(QSettings& settings, const QString& folder, QWidget* parent = nullptr);

}  // namespace Dialog
