// quorin-build --sign with a real signer: a self-signed certificate and
// osslsigncode sign the uninstaller part and then the installer; both
// verify, and the installer still reads as an installer.
#include "RealArchiver.h"

#include "core/payload.h"
#include "core/pe_certificate.h"
#include "outside/ProfileFile.h"

#include <QTemporaryDir>
#include <QTest>

using namespace RealArchiver;

namespace {

class BytesSource final : public lha::ByteSource {
public:
    explicit BytesSource(const QByteArray& b) : b_(b) {}
    int64_t read_at(uint64_t off, void* dst, size_t n) override
    {
        if (off >= uint64_t(b_.size()))
            return 0;
        n = std::min<size_t>(n, size_t(b_.size() - qsizetype(off)));
        memcpy(dst, b_.constData() + off, n);
        return int64_t(n);
    }

private:
    const QByteArray& b_;
};

}  // namespace

class tst_Sign : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup() { root.reset(); }
    void signsTheUninstallerAndTheInstaller();
    void failingHookPlacesNothing();
    void badTemplates_data();
    void badTemplates();

private:
    QString path(const QString& rel) const { return root->filePath(rel); }
    Result build(const QStringList& args) const
    {
        return Run(QStringLiteral(QUORIN_BUILD_EXE), args, BuildEnvironment(), root->path());
    }
    bool verifies(const QString& file) const
    {
        return Run("osslsigncode", {"verify", "-CAfile", path("cert.pem"), "-in", file}).exit == 0;
    }
    std::unique_ptr<QTemporaryDir> root;
    QString packList;
};

void tst_Sign::initTestCase()
{
    if (Stub().isEmpty())
        QSKIP("the installer stub quorin-sfx.exe is not built (needs mingw-w64; or set QUORIN_SFX_STUB)");
    if (QStandardPaths::findExecutable("osslsigncode").isEmpty() || QStandardPaths::findExecutable("openssl").isEmpty())
        QSKIP("osslsigncode or openssl is not installed (scripts/packages.txt lists both)");
}

void tst_Sign::init()
{
    root = std::make_unique<QTemporaryDir>();
    QVERIFY(root->isValid());
    Write(path("src/a.exe"), "MZ program", 1577836800);
    Write(path("src/readme.txt"), "read me\r\n", 1577836800);
    packList = path("list.qrnl");
    ProfileFile p;
    p.setFileName(packList, ProfileFile::Start::Empty);
    p.WriteValue("FILE", path("src/a.exe"), "a.exe");
    p.WriteValue("FILE", path("src/readme.txt"), "doc\\readme.txt");
    p.WriteValue("SET", "$InstallTitle", "Signed");
    p.WriteValue("SET", "$Version", "1.0");
    QVERIFY(p.Flush());
    const Result key = Run("openssl", {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj",
                                       "/CN=Quorin test", "-keyout", path("key.pem"), "-out", path("cert.pem")});
    QVERIFY2(key.exit == 0, key.err.constData());
    // The hook notes each call's arguments, then signs in place.
    Write(path("sign.sh"),
          "#!/bin/sh\n"
          "printf '%s|%s\\n' \"$#\" \"$1\" >> '" + path("calls.txt").toUtf8() + "'\n"
          "[ \"$#\" = 1 ] || exit 9\n"
          "osslsigncode sign -certs '" + path("cert.pem").toUtf8() + "' -key '" + path("key.pem").toUtf8() +
          "' -n 'Quorin test' -in \"$1\" -out \"$1.signed\" >/dev/null && mv \"$1.signed\" \"$1\"\n",
          1577836800);
}

void tst_Sign::signsTheUninstallerAndTheInstaller()
{
    // A folder no shell would leave alone.
    const QString out = path("out $(touch pwned) 'q' -x");
    QVERIFY(QDir().mkpath(out));
    const QString exe = out + "/my setup.exe";
    const Result r = build({packList, "-o", exe, "--sign", "sh '" + path("sign.sh") + "' {}"});
    QVERIFY2(r.exit == 0, r.err.constData());
    QVERIFY(!QFileInfo::exists(path("pwned")) && !QFileInfo::exists(out + "/pwned"));

    const QStringList calls = QString::fromUtf8(ReadAll(path("calls.txt"))).split('\n', Qt::SkipEmptyParts);
    QCOMPARE(calls.size(), 2);
    QVERIFY2(calls[0].startsWith("1|") && calls[0].endsWith("/quorin-uninstall.exe"), qPrintable(calls[0]));
    QVERIFY2(calls[1].startsWith("1|") && calls[1].contains(out), qPrintable(calls[1]));
    QCOMPARE(QDir(out).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList{"my setup.exe"});

    QVERIFY(verifies(exe));
    // What the installer reads of itself.
    const QByteArray installer = ReadAll(exe);
    BytesSource src(installer);
    qsfx::Payload payload;
    std::string error;
    QVERIFY2(qsfx::open_payload(src, nullptr, payload, error) == lha::Status::Ok, error.c_str());
    QVERIFY(payload.has_dollar);
    QVERIFY(payload.dollar.find("$Version=1.0") != std::string::npos);
    QCOMPARE(payload.entries.size(), size_t(2));
    // lhasa stops looking at 64 KiB, before the stub's end; 7z reads it.
    if (!QStandardPaths::findExecutable("7z").isEmpty())
        QCOMPARE(Paths(SevenZipMembers(exe)), (QStringList{"$", "a.exe", "doc/readme.txt"}));

    // The uninstaller as the installer copies it out: unsettled, its entry
    // names the installer's signature past its end; settled, its own.
    QByteArray stub = installer.left(qsizetype(payload.archive_offset));
    const QString raw = path("raw-uninstall.exe");
    Write(raw, stub, 1577836800);
    QVERIFY(!verifies(raw));
    QCOMPARE(qsfx::settle_certificate_entry(reinterpret_cast<uint8_t*>(stub.data()), size_t(stub.size())),
             qsfx::CertificateEntry::OwnTable);
    const QString uninstaller = path("quorin-uninstall.exe");
    Write(uninstaller, stub, 1577836800);
    QVERIFY(verifies(uninstaller));
}

void tst_Sign::failingHookPlacesNothing()
{
    QVERIFY(QDir().mkpath(path("out")));
    const QString exe = path("out/setup.exe");
    Write(exe, "the installer of yesterday", 1577836800);
    Write(path("fail.sh"), "#!/bin/sh\necho 'no token in the reader' >&2\nexit 3\n", 1577836800);
    // A "signature" past what the installer scans behind its program.
    Write(path("pad.sh"), "#!/bin/sh\nhead -c 70000 /dev/zero >> \"$1\"\n", 1577836800);
    struct Case { QString hook; QString says; };
    const Case cases[] = {
        {"sh '" + path("fail.sh") + "' {}", QStringLiteral("署名コマンドが失敗しました(終了コード 3)")},
        {path("no such signer") + " {}", QStringLiteral("署名コマンド")},
        {"sh '" + path("pad.sh") + "' {}", QStringLiteral("インストーラーが書庫を見つけられません")},
    };
    for (const Case& c : cases) {
        const Result r = build({packList, "-o", exe, "--sign", c.hook});
        QCOMPARE(r.exit, 1);
        const QString err = QString::fromUtf8(r.err);
        QVERIFY2(err.contains(c.says) && err.count('\n') == 1, qPrintable(err));
        QCOMPARE(ReadAll(exe), QByteArray("the installer of yesterday"));
        QCOMPARE(QDir(path("out")).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList{"setup.exe"});
    }
    QVERIFY(QString::fromUtf8(build({packList, "-o", exe, "--sign", cases[0].hook}).err).contains("no token in the reader"));
}

void tst_Sign::badTemplates_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("says");
    QTest::newRow("no command") << QStringList{"--sign"} << "--sign";
    QTest::newRow("blank command") << QStringList{"--sign", "  "} << "--sign";
    QTest::newRow("no {}") << QStringList{"--sign", "signtool sign file.exe"} << "{}";
    QTest::newRow("quote not closed") << QStringList{"--sign", "sign '{}"} << "'";
}

void tst_Sign::badTemplates()
{
    QFETCH(QStringList, args);
    QFETCH(QString, says);
    const Result r = build(QStringList{packList, "-o", path("setup.exe")} + args);
    QCOMPARE(r.exit, 2);
    QVERIFY2(QString::fromUtf8(r.err).contains(says), r.err.constData());
    QVERIFY(!QFileInfo::exists(path("setup.exe")));
}

QTEST_GUILESS_MAIN(tst_Sign)
#include "tst_sign.moc"
