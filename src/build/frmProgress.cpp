#include "frmProgress.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QLabel>
#include <QProgressBar>
#include <QThread>
#include <QVBoxLayout>

#include <memory>

frmProgress::frmProgress(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("frmProgress"));
    setWindowTitle(QStringLiteral("自己解凍書庫作成"));
    setWindowModality(Qt::ApplicationModal);

    lblProgress = new QLabel(QStringLiteral("自己解凍書庫を作成しています..."), this);
    lblProgress->setObjectName(QStringLiteral("lblProgress"));
    prgProgress = new QProgressBar(this);
    prgProgress->setObjectName(QStringLiteral("prgProgress"));
    prgProgress->setRange(0, 0);  // busy: the archiver tells no progress
    prgProgress->setTextVisible(false);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblProgress);
    layout->addWidget(prgProgress);
    setFixedSize(sizeHint().expandedTo(QSize(320, 0)));
}

void frmProgress::Run(const std::function<void()>& call)
{
    if (!isVisible())
        show();
    QEventLoop loop;
    std::unique_ptr<QThread> worker(QThread::create(call));
    // Queued to this thread, so the loop quits even when the call ends
    // before exec() starts.
    connect(worker.get(), &QThread::finished, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    worker->start();
    loop.exec();
    worker->wait();
    ++workerCalls_;
}

void frmProgress::reject() {}

void frmProgress::closeEvent(QCloseEvent* event) { event->ignore(); }
