// The window's reading of a pack list's set-up and the installer's reading
// of the "$" the build makes from it, compared: over the fuzz target's seeds
// and over a fixed, seeded run of generated SET sections.
#include "setup_reading.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTest>

class tst_SetupReading : public QObject {
    Q_OBJECT
private slots:
    void seeds();
    void generated();
};

void tst_SetupReading::seeds()
{
    const QDir dir(QStringLiteral(QUORIN_SEEDS_DIR));
    const QStringList names = dir.entryList(QDir::Files);
    QVERIFY(names.size() >= 5);
    for (const QString& name : names) {
        QFile f(dir.filePath(name));
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        const std::string why = SetupReading::Differences(reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size()));
        QVERIFY2(why.empty(), qPrintable(name + u'\n' + QString::fromStdString(why)));
    }
}

void tst_SetupReading::generated()
{
    const quint32 seed = 20250103;
    QRandomGenerator random(seed);
    for (int run = 0; run < 10000; ++run) {
        QByteArray bytes(int(random.bounded(8u, 160u)), Qt::Uninitialized);
        for (char& c : bytes) {
            // Newlines often, so entries are many and short.
            const quint32 r = random.bounded(256u);
            c = r < 24 ? '\n' : char(r);
        }
        const std::string why = SetupReading::Differences(reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size()));
        QVERIFY2(why.empty(), qPrintable(QStringLiteral("seed %1, run %2, input %3\n%4")
                                             .arg(seed)
                                             .arg(run)
                                             .arg(QString::fromLatin1(bytes.toHex()), QString::fromStdString(why))));
    }
}

QTEST_GUILESS_MAIN(tst_SetupReading)
#include "tst_SetupReading.moc"
