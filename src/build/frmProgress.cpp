#include "frmProgress.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QLabel>
#include <QMetaObject>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

namespace {

constexpr int BarSteps = 1000;  // the bar's range: bytes do not fit an int

}  // namespace

frmProgress::frmProgress(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("frmProgress"));
    setWindowTitle(tr("自己解凍書庫作成"));
    setWindowModality(Qt::ApplicationModal);

    lblProgress = new QLabel(tr("自己解凍書庫を作成しています..."), this);
    lblProgress->setObjectName(QStringLiteral("lblProgress"));
    prgProgress = new QProgressBar(this);
    prgProgress->setObjectName(QStringLiteral("prgProgress"));
    prgProgress->setRange(0, 0);  // busy until the archiver tells its progress
    prgProgress->setTextVisible(false);
    lblMember = new QLabel(this);
    lblMember->setObjectName(QStringLiteral("lblMember"));
    // A long path must not widen the fixed window.
    lblMember->setMinimumWidth(1);
    lblMember->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    cmdCancel = new QPushButton(tr("キャンセル"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setAutoDefault(false);
    connect(cmdCancel, &QPushButton::clicked, this, &frmProgress::Cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblProgress);
    layout->addWidget(prgProgress);
    layout->addWidget(lblMember);
    layout->addWidget(cmdCancel, 0, Qt::AlignHCenter);
    setFixedSize(sizeHint().expandedTo(QSize(360, 0)));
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

void frmProgress::Report(qint64 done, qint64 total, const QString& member)
{
    QMetaObject::invokeMethod(this, [this, done, total, member] { Show(done, total, member); }, Qt::AutoConnection);
}

void frmProgress::Show(qint64 done, qint64 total, const QString& member)
{
    if (total <= 0)
        return;
    if (prgProgress->maximum() != BarSteps)
        prgProgress->setRange(0, BarSteps);
    prgProgress->setValue(static_cast<int>(static_cast<double>(std::min(done, total)) * BarSteps / static_cast<double>(total)));
    if (!cancel_)
        lblMember->setText(member);
}

void frmProgress::Cancel()
{
    cancel_ = true;
    cmdCancel->setEnabled(false);
    lblMember->setText(tr("中止しています..."));
}

void frmProgress::reject() {}

void frmProgress::closeEvent(QCloseEvent* event) { event->ignore(); }
