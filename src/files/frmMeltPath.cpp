#include "frmMeltPath.h"

#include "FileListView.h"
#include "outside/Twips.h"
#include "outside/DialogService.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QSet>
#include <QStringListModel>

frmMeltPath::frmMeltPath(QWidget* owner, const FileListView* lsvFile, DialogService& dialogs)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                         Qt::MSWindowsFixedSizeDialogHint),
      owner_(owner), lsvFile_(lsvFile), dialogs_(dialogs)
{
    setObjectName(QStringLiteral("frmMeltPath"));
    setWindowTitle(tr("配置パス"));
    setFixedSize(TwipsToPixels(this, 4500), TwipsToPixelsY(this, 1755));

    const auto place = [this](QWidget* w, int x, int y, int width, int height) {
        w->setGeometry(TwipsToPixels(this, x), TwipsToPixelsY(this, y), TwipsToPixels(this, width),
                       TwipsToPixelsY(this, height));
    };
    Label1 = new QLabel(tr("ルートフォルダ以下のパスを入力して下さい\n(例：MyApp\\Doc)"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    place(Label1, 150, 150, 4290, 465);
    lblPath = new QLabel(tr("展開先パス"), this);
    lblPath->setObjectName(QStringLiteral("lblPath"));
    lblPath->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    place(lblPath, 75, 750, 990, 315);
    cboPath = new QComboBox(this);
    cboPath->setObjectName(QStringLiteral("cboPath"));
    cboPath->setEditable(true);
    // The typed text is taken as typed: no completion that could change its
    // letter case, and Enter must not add it to the list.
    cboPath->setCompleter(nullptr);
    cboPath->setInsertPolicy(QComboBox::NoInsert);
    cboPath->setModel(new QStringListModel(cboPath));
    if (auto* view = qobject_cast<QListView*>(cboPath->view()))
        view->setUniformItemSizes(true);
    place(cboPath, 1200, 750, 3165, 315);
    lblPath->setBuddy(cboPath);
    // A screen reader names the box by its label, not by what it holds.
    cboPath->setAccessibleName(lblPath->text());
    cboPath->lineEdit()->setAccessibleName(lblPath->text());
    cmdOK = new QPushButton(tr("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    place(cmdOK, 1725, 1275, 1300, 315);
    cmdCancel = new QPushButton(tr("キャンセル"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    place(cmdCancel, 3075, 1275, 1300, 315);

    connect(cmdOK, &QPushButton::clicked, this, &frmMeltPath::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmMeltPath::cmdCancel_Click);
}

std::optional<QString> frmMeltPath::ShowEx()
{
    Prepare();
    exec();
    return result_;
}

void frmMeltPath::Prepare()
{
    if (owner_) {
        setWindowIcon(owner_->windowIcon());
        const QRect o = owner_->frameGeometry();
        const QRect d = frameGeometry();
        move(o.left() + (o.width() - d.width()) / 2, o.top() + (o.height() - d.height()) / 2);
    }

    const FileRows& rows = lsvFile_->Rows();
    const int selected = lsvFile_->SelectedRow();

    // Each distinct path once, in the order of its first row.
    cboPath->clear();
    QSet<QString> listed;
    QStringList paths;
    for (int i = 0, n = rows.Count(); i < n; ++i) {
        const QString& path = rows.At(i).ExtractPath;
        if (path.isEmpty() || listed.contains(path))
            continue;
        listed.insert(path);
        paths << path;
    }
    // A plain string model: a list of many folders fills at once.
    static_cast<QStringListModel*>(cboPath->model())->setStringList(paths);
    cboPath->setEditText(selected >= 0 ? rows.At(selected).ExtractPath : QString());
    result_.reset();
}

bool frmMeltPath::ContainsBadChars(const QString& text)
{
    static const QString bad = QStringLiteral("/:,;?\"<>|");
    for (QChar c : text) {
        if (bad.contains(c))
            return true;
    }
    return false;
}

QString frmMeltPath::TrimSpaces(const QString& text)
{
    qsizetype from = 0;
    qsizetype to = text.size();
    while (from < to && text[from] == u' ')
        ++from;
    while (to > from && text[to - 1] == u' ')
        --to;
    return text.mid(from, to - from);
}

void frmMeltPath::Refuse(const QString& message)
{
    dialogs_.MessageBox(this, message, MsgStyle::OkExclamation, QString());
    cboPath->setFocus();
}

void frmMeltPath::cmdOK_Click()
{
    cmdOK->setFocus();
    const QString path = TrimSpaces(cboPath->currentText());
    if (ContainsBadChars(path)) {
        Refuse(tr("不正な文字が含まれています"));
        return;
    }
    if (path.startsWith(u'\\') || path.startsWith(u'.')) {
        Refuse(tr("パスの入力が不正です"));
        return;
    }
    result_ = path;
    accept();
}

void frmMeltPath::cmdCancel_Click()
{
    result_.reset();
    reject();
}
