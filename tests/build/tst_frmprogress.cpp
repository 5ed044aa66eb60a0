// The build's progress window: busy until the library reports, then a bar
// that fills by bytes with the member below it; キャンセル asks to stop.
#include "build/frmProgress.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

class tst_frmProgress : public QObject {
    Q_OBJECT
private slots:
    void busyUntilTheLibraryReports();
    void fillsFromTheWorkerThread();
    void cancelAsksOnceAndSaysSo();
};

void tst_frmProgress::busyUntilTheLibraryReports()
{
    frmProgress w(nullptr);
    QCOMPARE(w.lblProgress->text(), QStringLiteral("自己解凍書庫を作成しています..."));
    QCOMPARE(w.cmdCancel->text(), QStringLiteral("キャンセル"));
    w.Run([] {});
    QCOMPARE(w.prgProgress->maximum(), 0);  // a library without progress: busy
    w.Report(10, 0, QStringLiteral("a.txt"));  // no total yet: still busy
    QCoreApplication::processEvents();
    QCOMPARE(w.prgProgress->maximum(), 0);
    QVERIFY(!w.cancelRequested().load());
}

void tst_frmProgress::fillsFromTheWorkerThread()
{
    frmProgress w(nullptr);
    const qint64 total = qint64(6) << 30;  // past what an int holds
    w.Run([&] { w.Report(total / 4, total, QStringLiteral("doc\\長い名前.txt")); });
    QCoreApplication::processEvents();
    QVERIFY(w.prgProgress->maximum() > 0);
    QCOMPARE(w.prgProgress->value(), w.prgProgress->maximum() / 4);
    QCOMPARE(w.lblMember->text(), QStringLiteral("doc\\長い名前.txt"));
    const QSize size = w.size();
    w.Run([&] { w.Report(total + 5, total, QString(300, u'x')); });
    QCoreApplication::processEvents();
    QCOMPARE(w.prgProgress->value(), w.prgProgress->maximum());
    QCOMPARE(w.size(), size);  // a long name does not widen the window
}

void tst_frmProgress::cancelAsksOnceAndSaysSo()
{
    frmProgress w(nullptr);
    w.show();
    QTest::mouseClick(w.cmdCancel, Qt::LeftButton);
    QVERIFY(w.cancelRequested().load());
    QVERIFY(!w.cmdCancel->isEnabled());
    QCOMPARE(w.lblMember->text(), QStringLiteral("中止しています..."));
    // Reports that were on their way do not overwrite that.
    w.Report(1, 2, QStringLiteral("b.txt"));
    QCoreApplication::processEvents();
    QCOMPARE(w.lblMember->text(), QStringLiteral("中止しています..."));
    QVERIFY(w.isVisible());  // it stays until the build has stopped
}

QTEST_MAIN(tst_frmProgress)
#include "tst_frmprogress.moc"
