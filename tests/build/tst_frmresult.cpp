// The result window: designed state, placement over the owner, locked text.
#include "build/frmResult.h"

#include <QMainWindow>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTest>
#include <QTimer>

class tst_frmResult : public QObject {
    Q_OBJECT
private slots:
    void designedState();
    void text_data();
    void text();
    void coversTheOwner_data();
    void coversTheOwner();
    void showExReturnsWhenClosed();
};

void tst_frmResult::designedState()
{
    frmResult f;
    QCOMPARE(f.windowTitle(), QStringLiteral("結果"));
    QCOMPARE(f.findChild<QPlainTextEdit*>(QStringLiteral("txtResult")), f.txtResult);
    // Client area of 7500 x 6375 twips at the window's logical resolution.
    QCOMPARE(f.size(), QSize(qRound(7500 * f.logicalDpiX() / 1440.0), qRound(6375 * f.logicalDpiY() / 1440.0)));
    QCOMPARE(f.minimumSize(), f.maximumSize());  // fixed border
    const Qt::WindowFlags flags = f.windowFlags();
    QVERIFY(!(flags & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
    QVERIFY(flags & Qt::WindowCloseButtonHint);
    QVERIFY(f.txtResult->isReadOnly());
    QCOMPARE(f.txtResult->verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
    QCOMPARE(f.txtResult->horizontalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
    QCOMPARE(f.txtResult->accessibleName(), QStringLiteral("結果"));
}

void tst_frmResult::text_data()
{
    QTest::addColumn<QString>("report");
    QTest::addColumn<QString>("shown");
    QTest::newRow("empty report: empty box") << QString() << QString();
    QTest::newRow("CR LF lines") << "a\r\nb\r\n" << "a\nb\n";
    // What the report makes of an answer's own CR LF; one line break on screen.
    QTest::newRow("CR CR LF") << "a\r\r\nb" << "a\nb";
    QTest::newRow("keep notice glued on") << QStringLiteral("ok\r\nLHAファイルが残されています")
                                          << QStringLiteral("ok\nLHAファイルが残されています");
}

void tst_frmResult::text()
{
    QFETCH(QString, report);
    QFETCH(QString, shown);
    frmResult f;
    f.Text(report);
    QCOMPARE(f.txtResult->toPlainText(), shown);
}

void tst_frmResult::coversTheOwner_data()
{
    QTest::addColumn<bool>("maximized");
    QTest::addColumn<bool>("frameless");
    QTest::newRow("normal") << false << false;
    QTest::newRow("maximized owner") << true << false;
    QTest::newRow("frameless owner") << false << true;
}

void tst_frmResult::coversTheOwner()
{
    QFETCH(bool, maximized);
    QFETCH(bool, frameless);
    QMainWindow owner;
    if (frameless)
        owner.setWindowFlags(Qt::FramelessWindowHint);
    owner.setWindowIcon(QIcon(QPixmap(16, 16)));
    owner.setGeometry(130, 90, 640, 480);
    if (maximized)
        owner.showMaximized();
    else
        owner.show();
    QVERIFY(QTest::qWaitForWindowExposed(&owner));

    frmResult f;
    QStringList lines;
    for (int i = 0; i < 300; ++i)
        lines << QStringLiteral("added   member%1.txt 100 -> 80 80.0% -lh5-").arg(i);
    f.Text(lines.join(QStringLiteral("\r\n")));  // longer than the box
    f.PlaceOver(&owner);
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    // Over the owner's client area, frame and all: nothing sticks out.
    // A window manager tells the frame a moment after the window shows.
    QTRY_COMPARE(f.frameGeometry(), owner.geometry());
    QVERIFY(owner.frameGeometry().contains(f.frameGeometry()));
    QCOMPARE(f.minimumSize(), f.maximumSize());  // still fixed
    QCOMPARE(f.txtResult->geometry(), QRect(QPoint(0, 0), f.size()));
    // The end of the report is reached with the scroll bar.
    QScrollBar* bar = f.txtResult->verticalScrollBar();
    QVERIFY(bar->isVisible());
    bar->setValue(bar->maximum());
    QVERIFY(f.txtResult->cursorForPosition(QPoint(5, f.txtResult->viewport()->height() - 5)).block().text().contains("member299"));
    QCOMPARE(f.windowIcon().cacheKey(), owner.windowIcon().cacheKey());
    QCOMPARE(f.windowModality(), Qt::ApplicationModal);
}

void tst_frmResult::showExReturnsWhenClosed()
{
    QMainWindow owner;
    owner.resize(300, 200);
    owner.show();
    frmResult f;
    f.Text(QStringLiteral("report"));
    bool wasModal = false;
    // Runs inside ShowEx's modal loop.
    QTimer::singleShot(0, &f, [&] {
        wasModal = QApplication::activeModalWidget() == &f;
        f.close();
    });
    f.ShowEx(&owner);
    QVERIFY(wasModal);
    QVERIFY(!f.isVisible());
}

QTEST_MAIN(tst_frmResult)
#include "tst_frmresult.moc"
