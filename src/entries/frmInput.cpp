#include "frmInput.h"

#include "PathVariables.h"
#include "outside/DialogService.h"
#include "outside/TextBoxSelection.h"

#include <QEvent>
#include <QLabel>
#include <QFocusEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>

namespace {

// The designed measures are twips (1/1440 inch).
int Px(const QWidget* w, int twips) { return qRound(twips * w->logicalDpiX() / 1440.0); }
int PxY(const QWidget* w, int twips) { return qRound(twips * w->logicalDpiY() / 1440.0); }
int Twips(const QWidget* w, int px) { return qRound(px * 1440.0 / w->logicalDpiX()); }
int TwipsY(const QWidget* w, int px) { return qRound(px * 1440.0 / w->logicalDpiY()); }

constexpr int ClientWidth = 7890;
constexpr int ClientHeight = 2220;
constexpr int FieldTop[4] = {75, 450, 825, 1200};
constexpr int LabelLeft = 225;
constexpr int LabelWidth = 1365;
constexpr int LabelIndent = 4;                     // pixels between caption and right border
constexpr int LabelPadding = 2 * LabelIndent + 2;  // indent on both sides and the border

// The names in brackets are the installer's own keys, the same in every language.
struct KindTexts {
    const char* caption;
    const char* labels[4];
};
constexpr KindTexts GroupTexts{QT_TRANSLATE_NOOP("frmInput", "メニュー登録"),
                               {QT_TRANSLATE_NOOP("frmInput", "メニュー(Group)"), QT_TRANSLATE_NOOP("frmInput", "タイトル(Title)"),
                                QT_TRANSLATE_NOOP("frmInput", "ファイル(name)"), QT_TRANSLATE_NOOP("frmInput", "アイコン(name2)")}};
constexpr KindTexts ClassTexts{QT_TRANSLATE_NOOP("frmInput", "関連付け"),
                               {QT_TRANSLATE_NOOP("frmInput", "拡張子(ext)"), QT_TRANSLATE_NOOP("frmInput", "説明(title)"),
                                QT_TRANSLATE_NOOP("frmInput", "ファイル(name)"), QT_TRANSLATE_NOOP("frmInput", "登録キー(key)")}};

// Only the space character is trimmed; tabs and other blanks are kept as typed.
QString TrimSpaces(const QString& text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text[first] == u' ')
        ++first;
    while (last > first && text[last - 1] == u' ')
        --last;
    return text.mid(first, last - first);
}

}  // namespace

frmInput::frmInput(const Context& context)
    : QDialog(context.owner,
              Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                  Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      context_(context)
{
    Q_ASSERT(context_.dialogs);
    setObjectName(QStringLiteral("frmInput"));
    setModal(true);
    CreateControls();
}

frmInput::~frmInput() = default;

void frmInput::CreateControls()
{
    menuBar = new QMenuBar(this);
    menuBar->setObjectName(QStringLiteral("mnuBar"));
    mnuPath = menuBar->addMenu(tr("パス変数(&P)"));
    mnuPath->setObjectName(QStringLiteral("mnuPath"));
    for (int i = 0; i < int(mnuP.size()); ++i) {
        QAction* a = mnuPath->addAction(PathVariables::Name(i));
        a->setObjectName(QStringLiteral("mnuP%1").arg(i));
        connect(a, &QAction::triggered, this, [this, i] { mnuP_Click(i); });
        mnuP[size_t(i)] = a;
    }

    // The designed client area lies below the menu bar.
    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("client"));
    const int menuHeight = menuBar->sizeHint().height();
    const int width = Px(this, ClientWidth);

    // The label column is 1365 twips as designed. A font whose captions (of
    // either kind) are wider widens the column and moves everything right of
    // it along, so no caption is clipped and the dialog keeps one width.
    int widest = 0;
    for (const KindTexts* texts : {&GroupTexts, &ClassTexts})
        for (const char* caption : texts->labels)
            widest = qMax(widest, client->fontMetrics().horizontalAdvance(tr(caption)) + LabelPadding);
    const int shift = qMax(0, widest - Px(this, LabelWidth));
    auto place = [this, shift](QWidget* w, int x, int y, int wTwips, int hTwips) {
        const int moved = x > LabelLeft ? shift : 0;
        const int widened = x == LabelLeft ? shift : 0;
        w->setGeometry(Px(this, x) + moved, PxY(this, y), Px(this, wTwips) + widened, PxY(this, hTwips));
    };
    menuBar->setGeometry(0, 0, width + shift, menuHeight);
    client->setGeometry(0, menuHeight, width + shift, PxY(this, ClientHeight));
    setFixedSize(width + shift, menuHeight + PxY(this, ClientHeight));

    for (size_t i = 0; i < 4; ++i) {
        auto* label = new QLabel(client);
        label->setObjectName(QStringLiteral("lblField%1").arg(i));
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        label->setFrameStyle(QFrame::Box | QFrame::Plain);
        label->setIndent(LabelIndent);
        place(label, LabelLeft, FieldTop[i], LabelWidth, 315);
        lblField[i] = label;

        auto* box = new QLineEdit(client);
        box->setObjectName(QStringLiteral("txtField%1").arg(i));
        place(box, 1650, FieldTop[i], 6090, 315);
        box->installEventFilter(this);
        label->setBuddy(box);
        txtField[i] = box;
    }

    cmdOK = new QPushButton(tr("OK"), client);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    place(cmdOK, 5025, 1725, 1300, 360);
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });

    cmdCancel = new QPushButton(tr("キャンセル"), client);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setAutoDefault(false);
    place(cmdCancel, 6450, 1725, 1300, 360);
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });

    for (size_t i = 0; i + 1 < 4; ++i)
        QWidget::setTabOrder(txtField[i], txtField[i + 1]);
    QWidget::setTabOrder(txtField[3], cmdOK);
    QWidget::setTabOrder(cmdOK, cmdCancel);
}

std::optional<Entry> frmInput::ShowEx(const std::optional<Entry>& current)
{
    Prepare(current);
    exec();
    return result_;
}

void frmInput::Prepare(const std::optional<Entry>& current)
{
    if (context_.owner)
        setWindowIcon(context_.owner->windowIcon());
    CentreOnOwner();

    const KindTexts& texts = context_.kind == EntryKind::Class ? ClassTexts : GroupTexts;
    setWindowTitle(tr(texts.caption));
    for (size_t i = 0; i < 4; ++i) {
        lblField[i]->setText(tr(texts.labels[i]));
        txtField[i]->setAccessibleName(lblField[i]->text());
    }

    for (size_t i = 0; i < 4; ++i)
        txtField[i]->setText(current ? current->Fields[i] : QString());
    result_.reset();
}

void frmInput::CentreOnOwner()
{
    if (!context_.owner)
        return;
    // The differences are taken in whole twips and halved with the fraction
    // dropped. No clamping to the screen: over an owner near an edge the
    // dialog may reach past it, as it always has.
    const QRect owner = context_.owner->frameGeometry();
    const QSize own = frameGeometry().size();
    const int dx = Twips(this, owner.width() - own.width()) / 2;
    const int dy = TwipsY(this, owner.height() - own.height()) / 2;
    move(owner.left() + Px(this, dx), owner.top() + PxY(this, dy));
}

int frmInput::FirstMissing() const
{
    // Every Class field is required; a Start-menu entry may go without an icon.
    const size_t required = context_.kind == EntryKind::Class ? 4 : 3;
    for (size_t i = 0; i < required; ++i)
        if (txtField[i]->text().isEmpty())
            return int(i);
    return -1;
}

int frmInput::FirstWithComma() const
{
    // The pack list and the installer's set-up join an entry's four fields
    // with ",", so a comma inside a field would split the entry when read back.
    for (size_t i = 0; i < 4; ++i)
        if (txtField[i]->text().contains(u','))
            return int(i);
    return -1;
}

void frmInput::Refuse(int box, const QString& message)
{
    context_.dialogs->MessageBox(this, message, MsgStyle::OkExclamation, QString());
    txtField[size_t(box)]->setFocus(Qt::OtherFocusReason);
    // The box may already have had the focus, which sends no focus event.
    TextBoxSelection::SelectAll(txtField[size_t(box)]);
}

void frmInput::cmdOK_Click()
{
    cmdOK->setFocus(Qt::OtherFocusReason);
    for (QLineEdit* box : txtField)
        box->setText(TrimSpaces(box->text()));

    if (const int missing = FirstMissing(); missing >= 0) {
        Refuse(missing, tr("入力が足りません"));
        return;
    }
    if (const int comma = FirstWithComma(); comma >= 0) {
        Refuse(comma, tr("「,」(カンマ)は入力できません"));
        return;
    }

    Entry typed;
    for (size_t i = 0; i < 4; ++i)
        typed.Fields[i] = txtField[i]->text();
    result_ = typed;
    accept();
}

void frmInput::cmdCancel_Click()
{
    result_.reset();
    reject();
}

void frmInput::mnuP_Click(int index)
{
    // The dialog's own focused child, so the menu acts on this dialog's box
    // even while the application's focus is elsewhere.
    PathVariables::InsertAtCaret(focusWidget(), mnuP[size_t(index)]->text());
}

bool frmInput::eventFilter(QObject* watched, QEvent* event)
{
    // The focus coming back from a menu or another window is no move into
    // the box: the caret stays where the user put it, so a path variable
    // goes in there.
    if (event->type() == QEvent::FocusIn) {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        const bool returning = reason == Qt::PopupFocusReason || reason == Qt::MenuBarFocusReason ||
                               reason == Qt::ActiveWindowFocusReason;
        if (auto* box = qobject_cast<QLineEdit*>(watched); box && !returning)
            TextBoxSelection::SelectAll(box);
    }
    return QDialog::eventFilter(watched, event);
}
