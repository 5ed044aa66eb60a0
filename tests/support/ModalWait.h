// Acting on a modal window or a popup from inside the loop that shows it.
// A test that waits for one must never leave that loop running: when the
// window does not come in time, or the test fails while acting on it, the
// test fails and every modal window and popup is closed, so the call that
// opened it returns and the test ends with its failure instead of hanging
// until ctest kills it. Header-only; needs Qt Widgets and Qt Test.
#pragma once

#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QPointer>
#include <QString>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <utility>

// Long enough for a loaded machine under a sanitizer, well short of ctest's timeout.
constexpr int kModalWithinMs = 15000;

namespace modal_wait {

// The test function and data row a wait belongs to: a wait left over from
// one stops instead of acting on a window of the next.
inline QString CurrentTest()
{
    const char* function = QTest::currentTestFunction();
    const char* row = QTest::currentDataTag();
    return QString::fromUtf8(function ? function : "") + QLatin1Char('/') + QString::fromUtf8(row ? row : "");
}

// Closes every popup and modal window, the innermost first: a dialog is
// rejected, anything else closed, and hidden when it refuses. Bounded, so a
// window that will not go away cannot keep the test spinning here.
inline void CloseOpenWindows()
{
    for (int round = 0; round < 32; ++round) {
        QWidget* w = QApplication::activePopupWidget();
        if (!w)
            w = QApplication::activeModalWidget();
        if (!w)
            return;
        QPointer<QWidget> open(w);
        if (auto* dialog = qobject_cast<QDialog*>(w))
            dialog->reject();
        else
            w->close();
        if (open && open->isVisible())
            open->hide();
    }
}

// Closes what is open now and what opens later in the same test: closing a
// question may bring its dialog back (a No keeps a file dialog open).
inline void KeepClosing(const QString& test)
{
    CloseOpenWindows();
    QTimer::singleShot(10, qApp, [test] {
        if (CurrentTest() == test)
            KeepClosing(test);
    });
}

}  // namespace modal_wait

// Fails the running test with `why`; every modal window and popup, open now
// or opened later by the same test, is closed, so the test runs to its end.
inline void FailAndCloseModalWindows(const QString& why)
{
    modal_wait::KeepClosing(modal_wait::CurrentTest());
    QTest::qFail(qPrintable(why), __FILE__, __LINE__);
}

namespace modal_wait {

template <typename T>
T* Shown()
{
    if (auto* popup = qobject_cast<T*>(QApplication::activePopupWidget()))
        return popup;
    return qobject_cast<T*>(QApplication::activeModalWidget());
}

template <typename T>
void Poll(std::function<void(T*)> act, QDeadlineTimer deadline, int withinMs, QString test)
{
    QTimer::singleShot(10, qApp, [act = std::move(act), deadline, withinMs, test = std::move(test)]() mutable {
        if (CurrentTest() != test)
            return;
        if (T* w = Shown<T>()) {
            act(w);
            if (QTest::currentTestFailed())
                KeepClosing(test);
        } else if (deadline.hasExpired()) {
            FailAndCloseModalWindows(QStringLiteral("no %1 was shown within %2 ms")
                                         .arg(QLatin1String(T::staticMetaObject.className()))
                                         .arg(withinMs));
        } else {
            Poll<T>(std::move(act), deadline, withinMs, std::move(test));
        }
    });
}

}  // namespace modal_wait

// Hands the modal window (or popup) of type T to `act` once it is shown,
// from inside the loop that shows it. Call it before the call that opens
// the window; `act` closes it, or leaves it to a later step.
template <typename T>
void WhenShown(std::function<void(T*)> act, int withinMs = kModalWithinMs)
{
    modal_wait::Poll<T>(std::move(act), QDeadlineTimer(withinMs), withinMs, modal_wait::CurrentTest());
}

// While it lives, a window still open after `ms` fails the test and is
// closed: for the steps no WhenShown waits for (a question nobody expected).
class ModalDeadline {
public:
    explicit ModalDeadline(int ms = kModalWithinMs)
    {
        timer_.setSingleShot(true);
        QObject::connect(&timer_, &QTimer::timeout, [ms] {
            if (QApplication::activeModalWidget() || QApplication::activePopupWidget())
                FailAndCloseModalWindows(QStringLiteral("a window was still open after %1 ms").arg(ms));
        });
        timer_.start(ms);
    }

private:
    QTimer timer_;
};
