#include "frmResult.h"

#include <QTimerEvent>
#include <QPlainTextEdit>
#include <QResizeEvent>
#include <QWindow>

namespace {

int TwipsToPixels(int twips, int logicalDpi) { return qRound(twips * logicalDpi / 1440.0); }

}  // namespace

frmResult::frmResult(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmResult"));
    setWindowTitle(tr("結果"));
    setSizeGripEnabled(false);

    txtResult = new QPlainTextEdit(this);
    txtResult->setObjectName(QStringLiteral("txtResult"));
    // Locked: the text can be selected and copied, not edited.
    txtResult->setReadOnly(true);
    txtResult->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // A report longer than the window is read with the scroll bars, not
    // only by moving the caret through it.
    txtResult->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    txtResult->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    txtResult->setAccessibleName(tr("結果"));
    txtResult->setPlainText(QStringLiteral("Text1"));

    // Fixed border: the user cannot resize the window; PlaceOver sets its size.
    setFixedSize(TwipsToPixels(DesignWidthTwips, logicalDpiX()), TwipsToPixels(DesignHeightTwips, logicalDpiY()));
}

void frmResult::Text(const QString& o_Text)
{
    // QPlainTextEdit keeps CR as a character of its own; the report's lines
    // are CR LF pairs, so a CR LF becomes one line break and a lone CR stays.
    QString text = o_Text;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    txtResult->setPlainText(text);
}

void frmResult::PlaceOver(QWidget* o_Owner)
{
    QWidget* owner = o_Owner->window();
    m_Owner = owner;
    setWindowIcon(owner->windowIcon());
    // A transient window of the owner: above it and not in the task bar,
    // though shown without a parent.
    winId();
    if (windowHandle() && owner->windowHandle())
        windowHandle()->setTransientParent(owner->windowHandle());
    setWindowModality(Qt::ApplicationModal);
    CoverOwner();
}

void frmResult::CoverOwner()
{
    if (!m_Owner)
        return;
    // The window, frame and all, lies over the owner's client area (menu
    // bar, toolbar, pages and status bars), so nothing of it sticks out of
    // the owner; its own client size is what its frame leaves inside that.
    const QRect client = m_Owner->geometry();
    m_Frame = windowHandle() ? windowHandle()->frameMargins() : QMargins();
    setFixedSize(client.size().shrunkBy(m_Frame));
    move(client.topLeft());
}

void frmResult::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    CoverOwner();
    // A window manager tells the frame only a moment after the window is
    // shown, with no event of its own: looked at for a second, and the
    // window placed again once the frame is known, so it does not stick out
    // of the owner by the frame's size.
    m_FrameChecks = 20;
    m_FrameTimer.start(50, this);
}

void frmResult::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != m_FrameTimer.timerId())
        return QDialog::timerEvent(event);
    if (--m_FrameChecks <= 0 || !isVisible())
        m_FrameTimer.stop();
    if (isVisible() && windowHandle() && windowHandle()->frameMargins() != m_Frame)
        CoverOwner();
}

void frmResult::ShowEx(QWidget* o_Owner)
{
    PlaceOver(o_Owner);
    exec();
}

void frmResult::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    txtResult->setGeometry(0, 0, event->size().width(), event->size().height());
}
