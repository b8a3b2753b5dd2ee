// The update check against a small HTTP server on 127.0.0.1 run by the test itself.
#include <openssl/evp.h>
#include <openssl/pem.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMap>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <memory>

#include "dialogs/UpdateCheck.h"
#include "dialogs/UpdateDialog.h"

namespace {

// What the server answers for one path.
struct Route {
    // Partial and Silent leave the connection open on purpose: the client sees a transfer that has
    // stalled, not one that has ended, so only its own time limit or a cancel gets it out.
    enum class Mode {
        Whole,    // the whole body, then the connection closes
        Partial,  // the headers and 1000 bytes of the body, 1000 more soon after, then nothing
        Silent,   // nothing at all
    };
    // Content-Length is taken from this size in Partial mode too, so the client is promised the
    // whole body but receives at most 2000 bytes of it.
    QByteArray body;
    int status = 200;
    Mode mode = Mode::Whole;
};

// The server runs on the test's own thread and is driven by signals, so it answers only while an
// event loop runs, as inside the QTRY macros, qWait or a running dialog. For the same reason the
// tests read and change its public members without locks.
class LocalServer final : public QObject {
  public:
    // Keyed by the full path of the request line, such as "/updates/Setup.sh". The lookup happens
    // when a request is complete, so a test can replace a route between two checks.
    QMap<QByteArray, Route> routes;
    // Filled before the route is looked up, so requests answered with 404 or not at all count as
    // well.
    QList<QByteArray> requests;  // each request's head, in arrival order

    // Port 0 lets the system choose a free port, so Base() is meaningful only after this has
    // returned true.
    bool Listen() {
        connect(&server_, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = server_.nextPendingConnection()) {
                // The socket would otherwise belong to the QTcpServer. As a child of this object
                // it lives until the whole server goes, so its address stays a unique key in
                // pending_.
                socket->setParent(this);
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { Serve(socket); });
            }
        });
        return server_.listen(QHostAddress::LocalHost, 0);
    }
    // The trailing slash makes "updates" a folder when a file name is resolved against this
    // address. The test's Serve() stores its routes under the same prefix.
    QUrl Base() const {
        return QUrl(QStringLiteral("http://127.0.0.1:%1/updates/").arg(server_.serverPort()));
    }
    // The path is the second word of the request line: "GET /updates/Setup.sh HTTP/1.1" gives
    // "/updates/Setup.sh". With fewer than two words value(1) gives an empty path.
    QStringList Paths() const {
        QStringList paths;
        for (const QByteArray& head : requests)
            paths.append(QString::fromLatin1(head.split(' ').value(1)));
        return paths;
    }

  private:
    // Called for each arrival of data, which need not be a whole request: the parts are gathered
    // per socket until the head is complete, then answered by the route's mode.
    void Serve(QTcpSocket* socket) {
        QByteArray& head = pending_[socket];
        head += socket->readAll();
        // A blank line ends the head. Until it has come, what was read stays in pending_ and the
        // next readyRead goes on from there.
        if (!head.contains("\r\n\r\n")) return;
        requests.append(head);
        const QByteArray path = head.split(' ').value(1);
        // The path is already a copy of its own, so the buffer can be emptied here, and a further
        // request on this socket would start from nothing.
        head.clear();
        const auto found = routes.constFind(path);
        // A path without a route is how the tests stage a missing version file or a missing
        // signature.
        if (found == routes.constEnd()) {
            socket->write(
                "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
            socket->disconnectFromHost();
            return;
        }
        const Route& route = *found;
        if (route.mode == Route::Mode::Silent) return;
        // The answer invites the client to keep it for a day. A check that relied on a cache would
        // then not ask again, which staleCopyNeverUsed() would notice.
        socket->write("HTTP/1.1 " + QByteArray::number(route.status) +
                      " X\r\nContent-Length: " + QByteArray::number(route.body.size()) +
                      "\r\nCache-Control: max-age=86400\r\nConnection: close\r\n\r\n");
        if (route.mode == Route::Mode::Partial) {
            // Qt reports no progress within 100 ms of the start: a second part follows later.
            socket->write(route.body.left(1000));
            // The socket is the timer's context, so the call is dropped if the socket is destroyed
            // first. The lambda holds its own copy of the bytes and does not depend on the route
            // still being there.
            QTimer::singleShot(
                300, socket, [socket, part = route.body.mid(1000, 1000)] { socket->write(part); });
            return;
        }
        socket->write(route.body);
        // Qt sends what is still waiting to be written before it closes the connection, so the
        // body is not cut off here.
        socket->disconnectFromHost();
    }

    QTcpServer server_;
    // The unfinished request head of each socket; an entry appears with the socket's first data.
    QMap<QTcpSocket*, QByteArray> pending_;
};

// An Ed25519 key made for the test: its public half in PEM form and signatures by it.
class SigningKey {
  public:
    // A failure at any step leaves key_ null instead of throwing; initTestCase() asks Valid()
    // before any test uses the shared key.
    SigningKey() {
        EVP_PKEY_CTX* context = EVP_PKEY_CTX_new_id(EVP_PKEY_ED25519, nullptr);
        if (context != nullptr && EVP_PKEY_keygen_init(context) == 1)
            EVP_PKEY_keygen(context, &key_);
        EVP_PKEY_CTX_free(context);
    }
    ~SigningKey() { EVP_PKEY_free(key_); }
    // The object owns the raw key pointer, so a copy would free the same key twice.
    SigningKey(const SigningKey&) = delete;
    SigningKey& operator=(const SigningKey&) = delete;

    bool Valid() const { return key_ != nullptr; }
    QByteArray PublicPem() const {
        BIO* bio = BIO_new(BIO_s_mem());
        PEM_write_bio_PUBKEY(bio, key_);
        char* data = nullptr;
        const long size = BIO_get_mem_data(bio, &data);
        // BIO_get_mem_data only points into the buffer of the BIO, so the bytes must be copied
        // before BIO_free releases it.
        QByteArray pem(data, static_cast<qsizetype>(size));
        BIO_free(bio);
        return pem;
    }
    // Gives the raw signature of 64 bytes, the fixed size for Ed25519, or an empty array if
    // OpenSSL reports a failure.
    QByteArray Sign(const QByteArray& data) const {
        EVP_MD_CTX* context = EVP_MD_CTX_new();
        size_t size = 64;
        QByteArray signature(64, '\0');
        // Ed25519 does its own hashing, so no digest is named, and OpenSSL signs with it only in
        // one call over the whole data, not in update steps.
        const bool ok =
            EVP_DigestSignInit(context, nullptr, nullptr, nullptr, key_) == 1 &&
            EVP_DigestSign(context, reinterpret_cast<unsigned char*>(signature.data()), &size,
                           reinterpret_cast<const unsigned char*>(data.constData()),
                           static_cast<size_t>(data.size())) == 1;
        EVP_MD_CTX_free(context);
        return ok ? signature.left(static_cast<qsizetype>(size)) : QByteArray();
    }

  private:
    EVP_PKEY* key_ = nullptr;
};

QByteArray VersionFileText(const QString& version, const QByteArray& installer) {
    QByteArray text;
    for (const QString& part : version.split(QLatin1Char('.')))
        text += part.toLatin1() + "\r\n";
    return text + "  " + installer + " \r\n";
}

}  // namespace

// Each test sets up routes, opens the real dialog on them, presses keys as a user would and then
// looks at three things: the dialog's result, the paths the server was asked for and the files
// left on disk. init() and cleanup() run around each data row, so no row sees files or requests of
// another.
class UpdateCheckTest : public QObject {
    Q_OBJECT

  private:
    std::unique_ptr<QTemporaryDir> home_;
    std::unique_ptr<LocalServer> server_;
    // One key pair serves the whole run; a signature by it verifies against the public half that
    // Source() hands out.
    SigningKey key_;

    // init() does not create this folder, so a test that puts files there first has to make it
    // itself.
    QString Folder() const { return home_->path() + QStringLiteral("/Quorvel-Adv/"); }
    // Lies outside Folder(), so a started installer does not change the file lists that the tests
    // compare.
    QString Marker() const { return home_->path() + QStringLiteral("/installed"); }
    // The default limit is below the 20 seconds that Ended() waits, so a stalled check meets its
    // own limit before the test gives up.
    Dialog::UpdateSource Source(int stallLimitMs = 10000) const {
        return {server_->Base(), key_.PublicPem(), Folder(), stallLimitMs};
    }
    // Inserting replaces an earlier route for the same path, so a second call changes what the
    // next request gets.
    void Serve(const QString& path, QByteArray body, Route::Mode mode = Route::Mode::Whole,
               int status = 200) {
        server_->routes.insert("/updates/" + path.toLatin1(), Route{std::move(body), status, mode});
    }
    void ServeVersion(const QString& version, const QByteArray& installer = "Setup.sh") {
        Serve(QStringLiteral("Quorvel-Adv.ini"), VersionFileText(version, installer));
    }
    // A test installer: a script that writes the marker file.
    QByteArray Installer() const {
        return "#!/bin/sh\necho installed > '" + Marker().toLocal8Bit() + "'\n";
    }
    // open() returns at once, unlike exec(), so the test can go on and press keys. The wait
    // matters because shortcuts such as Alt+N work only in the active window.
    static void Open(QDialog& dialog) {
        dialog.open();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
    }
    // Looks the widget up by its object name at any depth. The result is null if no child has that
    // name, so the names used here must match the dialog's.
    static QWidget* Child(QWidget& dialog, const char* name) {
        return dialog.findChild<QWidget*>(QString::fromLatin1(name));
    }
    static bool Asking(QWidget& dialog) {
        return Child(dialog, "yes")->isVisible() && Child(dialog, "no")->isVisible();
    }
    // Waits until the dialog has ended; its result.
    static int Ended(QDialog& dialog) {
        // On failure the macro returns without a value, which an int function cannot do; the
        // lambda takes that return instead.
        [&] { QTRY_VERIFY_WITH_TIMEOUT(!dialog.isVisible(), 20000); }();
        // -1 is neither Rejected (0) nor Accepted (1), so a dialog that is still open also fails
        // the caller's comparison.
        return dialog.isVisible() ? -1 : dialog.result();
    }
    // Lists only the top level, hidden files included; what lies in subfolders is left to
    // Downloads(). A folder that does not exist gives an empty list.
    QStringList FolderFiles() const {
        return QDir(Folder()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    }
    // The files in the update check's own folders, as paths from the recovery folder.
    QStringList Downloads() const {
        QStringList files;
        QDirIterator it(Folder() + QStringLiteral("Updates"), QDir::Files | QDir::Hidden,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            files.append(QDir(Folder()).relativeFilePath(it.next()));
        return files;
    }
    // The user's files of the recovery folder, with their bytes.
    QMap<QString, QByteArray> FolderContents() const {
        QMap<QString, QByteArray> contents;
        for (const QString& name : FolderFiles()) {
            QFile file(Folder() + name);
            // A file that cannot be read is left out, so a comparison with an earlier snapshot
            // shows it as missing.
            if (file.open(QIODevice::ReadOnly)) contents.insert(name, file.readAll());
        }
        return contents;
    }
    void Save(QWidget& widget, const QString& name) {
        const QString dir = QStringLiteral(QUORVEL_ARTEFACTS);
        QDir().mkpath(dir);
        QVERIFY(widget.grab().save(dir + QLatin1Char('/') + name));
    }

  private slots:
    // If this fails, Qt Test runs none of the test functions, so they can rely on a usable key.
    void initTestCase() { QVERIFY(key_.Valid()); }
    void init() {
        home_ = std::make_unique<QTemporaryDir>();
        server_ = std::make_unique<LocalServer>();
        QVERIFY(server_->Listen());
    }
    void cleanup() {
        server_.reset();
        home_.reset();
    }

    void versionFile_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("installer");
        QTest::newRow("plain") << QByteArray("1\n0\n25\n0\nSetup.sh\n") << "V1.0.25.0"
                               << "Setup.sh";
        // White space goes only from the ends of the name; the space inside "Quorvel Setup.sh"
        // stays.
        QTest::newRow("line ends and spaces")
            << QByteArray("2\r\n1\r\n0\r\n7\r\n\t Quorvel Setup.sh \r\n") << "V2.1.0.7"
            << "Quorvel Setup.sh";
        // Reading a number stops at the first character that is not a digit: "x" and the empty
        // line give 0, "1.5" gives 1.
        QTest::newRow("not a number counts as 0")
            << QByteArray("x\n5\n1.5\n\nSetup\n") << "V0.5.1.0"
            << "Setup";
        // Missing lines count as 0 and a missing name is empty; the text is not rejected as a
        // whole.
        QTest::newRow("short file") << QByteArray("3\n") << "V3.0.0.0"
                                    << "";
        // The text has 22 digits; the last three are dropped, and the 19 that remain fit a signed
        // 64-bit number.
        QTest::newRow("a number past 19 characters is cut")
            << QByteArray("1234567890123456789999\n0\n0\n0\nx\n") << "V1234567890123456789.0.0.0"
            << "x";
    }
    void versionFile() {
        QFETCH(QByteArray, text);
        QFETCH(QString, version);
        QFETCH(QString, installer);
        const Dialog::VersionFile file =
            Dialog::ParseVersionFile(std::string_view(text.constData(), text.size()));
        QCOMPARE(QString::fromStdString(Dialog::VersionText(file.version)), version);
        QCOMPARE(QString::fromStdString(file.installer), installer);
    }

    void installerNames() {
        // Two dots inside a name, as in "a..b", do no harm, since only a whole component ".."
        // leads to the parent folder. The list below covers empty names, leading dots, both kinds
        // of slash and control characters.
        for (const char* safe : {"Setup.sh", "Quorvel Setup 1.0.25.run", "a..b"})
            QVERIFY2(Dialog::IsSafeInstallerName(safe), safe);
        for (const char* hostile : {"", "../Setup.sh", "..", ".", ".profile", "sub/Setup.sh",
                                    "/tmp/x", "a\\b", "Set\x01up", "Set\x7fup"})
            QVERIFY2(!Dialog::IsSafeInstallerName(hostile), hostile);
    }

    // Equal and older versions end silently; newer ones ask, and No ends without a download.
    void comparison_data() {
        QTest::addColumn<QString>("version");
        QTest::addColumn<bool>("newer");
        QTest::newRow("equal") << "1.0.24.1" << false;
        QTest::newRow("older revision") << "1.0.23.9" << false;
        QTest::newRow("older major") << "0.99.99.99" << false;
        QTest::newRow("newer major") << "2.0.0.0" << true;
        QTest::newRow("newer minor") << "1.1.0.0" << true;
        QTest::newRow("newer revision") << "1.0.24.2" << true;
    }
    void comparison() {
        QFETCH(QString, version);
        QFETCH(bool, newer);
        ServeVersion(version);
        Dialog::UpdateDialog dialog(Source());
        Open(dialog);
        if (newer) {
            QTRY_VERIFY(Asking(dialog));
            QCOMPARE(static_cast<QLabel*>(Child(dialog, "version"))->text(),
                     QStringLiteral("V") + version);
            QVERIFY(static_cast<QPushButton*>(Child(dialog, "yes"))->isDefault());
            QVERIFY(!Child(dialog, "checking")->isVisible());
            if (version == QStringLiteral("1.0.24.2"))
                Save(dialog, QStringLiteral("update-ask.png"));
            // Presses No by its mnemonic; the rows that are not newer reach the same result
            // without any key.
            QTest::keyClick(&dialog, Qt::Key_N, Qt::AltModifier);
        }
        QCOMPARE(Ended(dialog), int(QDialog::Rejected));
        // The exact list shows both that the version file was asked for once and that the
        // installer was not requested.
        QCOMPARE(server_->Paths(), QStringList{QStringLiteral("/updates/Quorvel-Adv.ini")});
        QVERIFY2(FolderFiles().isEmpty(), qPrintable(FolderFiles().join(u',')));
        if (!newer) QVERIFY(dialog.VersionShown().isEmpty());
    }

    // Failures of the server end the check silently, and a server that never answers does not
    // hold it past the stall limit.
    void serverFailures_data() {
        // Kind 1 has no branch in the test: without a route the server answers 404.
        QTest::addColumn<int>("kind");
        QTest::newRow("no server") << 0;
        QTest::newRow("missing version file") << 1;
        QTest::newRow("server error") << 2;
        QTest::newRow("server stalls") << 3;
        QTest::newRow("oversized version file") << 4;
    }
    void serverFailures() {
        QFETCH(int, kind);
        // A short limit keeps the row with the silent server quick.
        Dialog::UpdateSource source = Source(500);
        if (kind == 0) {
            // Listens only to learn a free port. The object is destroyed at the end of this block,
            // so the later connection finds nobody there.
            QTcpServer closed;
            QVERIFY(closed.listen(QHostAddress::LocalHost, 0));
            source.baseUrl =
                QUrl(QStringLiteral("http://127.0.0.1:%1/updates/").arg(closed.serverPort()));
        } else if (kind == 2) {
            // The body offers a newer version, so a check that overlooked the status 500 would ask
            // and fail the test.
            Serve(QStringLiteral("Quorvel-Adv.ini"),
                  VersionFileText(QStringLiteral("9.0.0.0"), "S"), Route::Mode::Whole, 500);
        } else if (kind == 3) {
            Serve(QStringLiteral("Quorvel-Adv.ini"), {}, Route::Mode::Silent);
        } else if (kind == 4) {
            // The text itself is valid and newer; only the 5000 extra bytes give a reason to
            // refuse it.
            Serve(QStringLiteral("Quorvel-Adv.ini"),
                  VersionFileText(QStringLiteral("9.0.0.0"), "Setup.sh") + QByteArray(5000, ' '));
        }
        Dialog::UpdateDialog dialog(source);
        Open(dialog);
        QCOMPARE(Ended(dialog), int(QDialog::Rejected));
        QVERIFY(dialog.VersionShown().isEmpty());
        QVERIFY(FolderFiles().isEmpty());
    }

    // A "Ver.ini" left from an earlier check and a cacheable answer are never used: every check
    // asks the server, which now has nothing newer.
    void staleCopyNeverUsed() {
        QVERIFY(QDir().mkpath(Folder()));
        QFile stale(Folder() + QStringLiteral("Ver.ini"));
        QVERIFY(stale.open(QIODevice::WriteOnly));
        stale.write(VersionFileText(QStringLiteral("9.9.9.9"), "Setup.sh"));
        stale.close();
        ServeVersion(QStringLiteral("2.0.0.0"));
        {
            Dialog::UpdateDialog first(Source());
            Open(first);
            QTRY_VERIFY(Asking(first));
            QCOMPARE(first.VersionShown(), QStringLiteral("V2.0.0.0"));
            // Escape at the question counts as No.
            QTest::keyClick(&first, Qt::Key_Escape);
            QCOMPARE(Ended(first), int(QDialog::Rejected));
        }
        ServeVersion(QStringLiteral("1.0.24.1"));
        Dialog::UpdateDialog second(Source());
        Open(second);
        QCOMPARE(Ended(second), int(QDialog::Rejected));
        QVERIFY(second.VersionShown().isEmpty());
        QCOMPARE(server_->requests.size(), 2);
        // Header names do not depend on case, so the head is lowered before the search.
        for (const QByteArray& head : server_->requests)
            QVERIFY2(head.toLower().contains("cache-control: no-cache"), head.constData());
        // The check works in its own folder: the old file is neither read nor touched.
        QCOMPARE(FolderFiles(), QStringList{QStringLiteral("Ver.ini")});
        QVERIFY(stale.open(QIODevice::ReadOnly));
        QCOMPARE(stale.readAll(), VersionFileText(QStringLiteral("9.9.9.9"), "Setup.sh"));
        QVERIFY2(Downloads().isEmpty(), qPrintable(Downloads().join(u',')));
    }

    // A name from the server that would leave the folder or hide in it ends the check before
    // anything is downloaded.
    void hostileInstallerName_data() {
        QTest::addColumn<QByteArray>("name");
        QTest::newRow("parent folder") << QByteArray("../Setup.sh");
        QTest::newRow("sub folder") << QByteArray("bin/Setup.sh");
        QTest::newRow("absolute") << QByteArray("/tmp/Setup.sh");
        QTest::newRow("hidden") << QByteArray(".bashrc");
        QTest::newRow("control character") << QByteArray("Set\x1bup.sh");
        // VersionFileText() still adds its spaces, so the name line holds nothing but white space.
        QTest::newRow("empty") << QByteArray("");
    }
    void hostileInstallerName() {
        QFETCH(QByteArray, name);
        // The version is newer, so nothing but the name can end the check without a question.
        ServeVersion(QStringLiteral("2.0.0.0"), name);
        Dialog::UpdateDialog dialog(Source());
        Open(dialog);
        QCOMPARE(Ended(dialog), int(QDialog::Rejected));
        QVERIFY(dialog.VersionShown().isEmpty());
        QCOMPARE(server_->Paths(), QStringList{QStringLiteral("/updates/Quorvel-Adv.ini")});
        QVERIFY(FolderFiles().isEmpty());
        // This is where "../Setup.sh" would land when taken from the recovery folder.
        QVERIFY(!QFile::exists(home_->path() + QStringLiteral("/Setup.sh")));
    }

    // Cancel (Escape) while the installer arrives aborts it, deletes the partial file and ends
    // with Cancel; the progress bar counts in quarters of the size.
    void cancelDuringDownload() {
        ServeVersion(QStringLiteral("1.0.25.0"));
        // Promises 100000 bytes and delivers 2000, so the download stays unfinished for as long as
        // the test needs.
        Serve(QStringLiteral("Setup.sh"), QByteArray(100000, 'x'), Route::Mode::Partial);
        Dialog::UpdateDialog dialog(Source());
        Open(dialog);
        QTRY_VERIFY(Asking(dialog));
        QTest::keyClick(&dialog, Qt::Key_Return);  // Yes is the default button
        auto* progress = static_cast<QProgressBar*>(Child(dialog, "progress"));
        // 2000 bytes received make 2000 / 4 = 500 steps, and the promised 100000 make the maximum
        // of 25000.
        QTRY_COMPARE(progress->value(), 500);
        QCOMPARE(progress->maximum(), 25000);
        // Hiding alone is not the whole rule: the button is disabled too, so it cannot be
        // triggered once the download runs.
        QVERIFY(!Child(dialog, "yes")->isVisible() && !Child(dialog, "yes")->isEnabled());
        QVERIFY(!Child(dialog, "question")->isVisible());
        QVERIFY(Child(dialog, "cancel")->isVisible());
        QVERIFY(static_cast<QPushButton*>(Child(dialog, "cancel"))->isDefault());
        QTRY_COMPARE(Downloads().size(), 1);
        const QString partial = Folder() + Downloads().front();
        QVERIFY2(partial.endsWith(QStringLiteral("/Setup.sh")), qPrintable(partial));
        // The file may lag behind the progress bar, so its size is waited for. Each try builds a
        // new QFileInfo, which avoids reading a cached size.
        QTRY_COMPARE(QFileInfo(partial).size(), 2000);
        Save(dialog, QStringLiteral("update-download.png"));
        QTest::keyClick(&dialog, Qt::Key_Escape);
        QCOMPARE(Ended(dialog), int(QDialog::Rejected));
        QVERIFY(FolderFiles().isEmpty());
        QVERIFY(Downloads().isEmpty());
    }

    // An installer whose signature does not verify is deleted and never started.
    void badSignature_data() {
        QTest::addColumn<int>("kind");
        QTest::newRow("another key") << 0;
        QTest::newRow("installer changed after signing") << 1;
        QTest::newRow("no signature") << 2;
        QTest::newRow("garbage") << 3;
    }
    void badSignature() {
        QFETCH(int, kind);
        SigningKey other;
        const QByteArray installer = Installer();
        ServeVersion(QStringLiteral("1.0.25.0"));
        Serve(QStringLiteral("Setup.sh"), installer);
        // Kind 2 adds no signature route, so the server answers that request with 404.
        if (kind == 0) Serve(QStringLiteral("Setup.sh.sig"), other.Sign(installer));
        // The signature is genuine but covers one byte more than the installer that is served.
        if (kind == 1) Serve(QStringLiteral("Setup.sh.sig"), key_.Sign(installer + "#"));
        // 64 bytes is the right length for Ed25519, so this cannot be refused for its size alone.
        if (kind == 3) Serve(QStringLiteral("Setup.sh.sig"), QByteArray(64, 'z'));
        Dialog::UpdateDialog dialog(Source());
        Open(dialog);
        QTRY_VERIFY(Asking(dialog));
        QTest::keyClick(&dialog, Qt::Key_Y, Qt::AltModifier);
        QCOMPARE(Ended(dialog), int(QDialog::Rejected));
        // Shows that the check got as far as asking for the signature and did not end earlier for
        // another reason.
        QVERIFY(server_->Paths().contains(QStringLiteral("/updates/Setup.sh.sig")));
        QVERIFY(FolderFiles().isEmpty());
        QTest::qWait(300);  // a started script would have written its marker by now
        QVERIFY(!QFile::exists(Marker()));
    }

    // A verified installer is made executable for its owner only, started, and ends the check
    // with OK.
    void verifiedInstallerStarts() {
        const QByteArray installer = Installer();
        ServeVersion(QStringLiteral("1.1.0.0"));
        Serve(QStringLiteral("Setup.sh"), installer);
        Serve(QStringLiteral("Setup.sh.sig"), key_.Sign(installer));
        Dialog::UpdateDialog dialog(Source());
        Open(dialog);
        QTRY_VERIFY(Asking(dialog));
        QTest::keyClick(&dialog, Qt::Key_Return);
        QCOMPARE(Ended(dialog), int(QDialog::Accepted));
        // The script is a process of its own and may write its marker only after the dialog has
        // ended.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(Marker()), 10000);
        QVERIFY(FolderFiles().isEmpty());
        // The installer stays on disk after it was started, and no signature file is left beside
        // it.
        QCOMPARE(Downloads().size(), 1);
        const QString path = Folder() + Downloads().front();
        QVERIFY2(path.endsWith(QStringLiteral("/Setup.sh")), qPrintable(path));
        const QFile::Permissions permissions = QFileInfo(path).permissions();
        QVERIFY(permissions & QFile::ExeOwner);
        // The mask joins all group and other rights, so a single one of them fails the test.
        QVERIFY(!(permissions & (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                 QFile::ReadOther | QFile::WriteOther | QFile::ExeOther)));
    }

    // The server chooses the installer's name: a name of a file the user has in the recovery
    // folder (the recovery copy of unsaved work, its temporary, an old version file) never
    // reaches that file, whether the check is cancelled, the signature fails or the installer
    // starts; only the check's own folder holds what it downloaded.
    void userFilesUntouched_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("outcome");  // 0 cancelled, 1 bad signature, 2 started
        // Four names with three outcomes each make twelve rows.
        for (const char* name : {"Untitled.cfa-ar", "Untitled.tmp", "Shop.cfs-ar", "Ver.ini"}) {
            QTest::addRow("%s cancelled", name) << QString::fromLatin1(name) << 0;
            QTest::addRow("%s bad signature", name) << QString::fromLatin1(name) << 1;
            QTest::addRow("%s started", name) << QString::fromLatin1(name) << 2;
        }
    }
    void userFilesUntouched() {
        QFETCH(QString, name);
        QFETCH(int, outcome);
        QVERIFY(QDir().mkpath(Folder()));
        for (const char* file : {"Untitled.cfa-ar", "Untitled.tmp", "Shop.cfs-ar", "Ver.ini"}) {
            QFile user(Folder() + QString::fromLatin1(file));
            QVERIFY(user.open(QIODevice::WriteOnly));
            // Each file holds its own name, so files that were mixed up would differ from the
            // snapshot as well.
            user.write(QByteArray("the user's ") + file);
        }
        const QMap<QString, QByteArray> before = FolderContents();
        const QByteArray installer = Installer();
        ServeVersion(QStringLiteral("1.0.25.0"), name.toLatin1());
        // Only the cancelled rows get the stalling body; the others need the real script, since
        // the signature below is made over it.
        Serve(name, outcome == 0 ? QByteArray(100000, 'x') : installer,
              outcome == 0 ? Route::Mode::Partial : Route::Mode::Whole);
        Serve(name + QStringLiteral(".sig"),
              outcome == 1 ? QByteArray(64, 'z') : key_.Sign(installer));
        Dialog::UpdateDialog dialog(Source());
        Open(dialog);
        QTRY_VERIFY(Asking(dialog));
        QTest::keyClick(&dialog, Qt::Key_Return);
        if (outcome == 0) {
            // Half way through the download.
            QTRY_COMPARE(static_cast<QProgressBar*>(Child(dialog, "progress"))->value(), 500);
            // Compared while the download is still open, so a file that was replaced for a time
            // and then restored would be noticed.
            QCOMPARE(FolderContents(), before);
            QTRY_COMPARE(Downloads().size(), 1);
            QTRY_COMPARE(QFileInfo(Folder() + Downloads().front()).size(), 2000);
            QTest::keyClick(&dialog, Qt::Key_Escape);
        }
        QCOMPARE(Ended(dialog), int(outcome == 2 ? QDialog::Accepted : QDialog::Rejected));
        // Compares names and bytes together: an added, missing or altered file at the top level
        // fails here.
        QCOMPARE(FolderContents(), before);
        if (outcome == 2) {
            QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(Marker()), 10000);
            QCOMPARE(Downloads().size(), 1);
            QVERIFY(Downloads().front().endsWith(QLatin1Char('/') + name));
            QFile started(Folder() + Downloads().front());
            QVERIFY(started.open(QIODevice::ReadOnly));
            QCOMPARE(started.readAll(), installer);
        } else {
            QVERIFY2(Downloads().isEmpty(), qPrintable(Downloads().join(u',')));
        }
    }

    // The settings: the program's own defaults (the server the build names, none in a build
    // that names none: then nothing is asked), another server and key, and an empty address that
    // turns the check off without showing anything.
    void settings() {
        // A settings file inside the temporary folder keeps the user's real settings out of the
        // test.
        const QString file = home_->path() + QStringLiteral("/settings.ini");
        QSettings settings(file, QSettings::IniFormat);
        Dialog::UpdateSource source = Dialog::UpdateSourceFrom(settings, Folder());
        QCOMPARE(source.baseUrl, QUrl(QString::fromLatin1(Build::kUpdateUrl)));
        // The test passes in both kinds of build: without an address the check must return false,
        // with one the address must use https and end in a slash.
        if (source.baseUrl.isEmpty()) {
            QVERIFY(!Dialog::RunUpdateCheck(settings, Folder()));
        } else {
            QCOMPARE(source.baseUrl.scheme(), QStringLiteral("https"));
            QVERIFY(source.baseUrl.path().endsWith(QLatin1Char('/')));
        }
        QVERIFY(source.publicKey.startsWith("-----BEGIN PUBLIC KEY-----"));
        QCOMPARE(source.folder, Folder());

        settings.setValue(QStringLiteral("Update/BaseUrl"), server_->Base().toString());
        settings.setValue(QStringLiteral("Update/PublicKey"),
                          QString::fromLatin1(key_.PublicPem()));
        source = Dialog::UpdateSourceFrom(settings, Folder());
        QCOMPARE(source.baseUrl, server_->Base());
        QCOMPARE(source.publicKey, key_.PublicPem());

        ServeVersion(QStringLiteral("1.0.24.1"));
        // The equal version ends the check with false, yet one request was made; that count is the
        // base for the steps below, which must not raise it.
        QVERIFY(!Dialog::RunUpdateCheck(settings, Folder()));
        QCOMPARE(server_->requests.size(), 1);
        settings.setValue(QStringLiteral("Update/BaseUrl"), QString());
        QVERIFY(!Dialog::RunUpdateCheck(settings, Folder()));
        QCOMPARE(server_->requests.size(), 1);
        // A program whose updates come with the system's packages never asks, server or not.
        settings.setValue(QStringLiteral("Update/BaseUrl"), server_->Base().toString());
        // The address works again, so only this switch can explain that no request is made. It
        // holds until it is set again, so it is turned back on afterwards.
        Dialog::SetSelfUpdate(false);
        QVERIFY(!Dialog::RunUpdateCheck(settings, Folder()));
        Dialog::SetSelfUpdate(true);
        QCOMPARE(server_->requests.size(), 1);
    }
};

// The class with Q_OBJECT is defined in this source file, so the code that moc generates for it
// has to be included here, after the class.
QTEST_MAIN(UpdateCheckTest)
#include "UpdateCheckTest.moc"
