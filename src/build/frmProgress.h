// Shown while a build talks to the archiver. The archiver's calls run on a
// worker thread, one at a time, while this application-modal window keeps
// the program painted and the main window from taking commands. It has no
// cancel: a call to the archiver cannot be interrupted.
#pragma once

#include <QDialog>

#include <functional>

class QLabel;
class QProgressBar;

class frmProgress : public QDialog {
    Q_OBJECT
public:
    explicit frmProgress(QWidget* owner);

    QLabel* lblProgress = nullptr;
    QProgressBar* prgProgress = nullptr;

    // Runs `call` on a worker thread and returns when it is done; the event
    // loop runs meanwhile. Shows the window at the first call.
    void Run(const std::function<void()>& call);
    // How many calls ran off the user-interface thread; for tests.
    int workerCalls() const { return workerCalls_; }

public slots:
    void reject() override;  // Esc does not close it

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    int workerCalls_ = 0;
};
