// Shown while a build talks to the archiver. The archiver's calls run on a
// worker thread, one at a time, while this application-modal window keeps
// the program painted and the main window from taking commands. The bar
// fills once the library reports progress (a library that does not keeps
// it busy), the member being worked on stands below it, and キャンセル asks
// the build to stop: at once within a call when the library reports
// progress, else before the next call.
#pragma once

#include <QDialog>

#include <atomic>
#include <functional>

class QLabel;
class QProgressBar;
class QPushButton;

class frmProgress : public QDialog {
    Q_OBJECT
public:
    explicit frmProgress(QWidget* owner);

    QLabel* lblProgress = nullptr;
    QProgressBar* prgProgress = nullptr;
    QLabel* lblMember = nullptr;
    QPushButton* cmdCancel = nullptr;

    // Runs `call` on a worker thread and returns when it is done; the event
    // loop runs meanwhile. Shows the window at the first call.
    void Run(const std::function<void()>& call);
    // How many calls ran off the user-interface thread; for tests.
    int workerCalls() const { return workerCalls_; }

    // Safe from any thread: the bar and the member follow on this thread.
    void Report(qint64 done, qint64 total, const QString& member);
    // Set by キャンセル; the build reads it from its threads.
    const std::atomic<bool>& cancelRequested() const { return cancel_; }

public slots:
    void reject() override;  // Esc does not close it

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void Show(qint64 done, qint64 total, const QString& member);
    void Cancel();

    int workerCalls_ = 0;
    std::atomic<bool> cancel_{false};
};
