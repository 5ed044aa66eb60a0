#include "frmResult.h"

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
    setWindowTitle(QStringLiteral("結果"));
    setSizeGripEnabled(false);

    txtResult = new QPlainTextEdit(this);
    txtResult->setObjectName(QStringLiteral("txtResult"));
    // Locked: the text can be selected and copied, not edited.
    txtResult->setReadOnly(true);
    txtResult->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    txtResult->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    txtResult->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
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
    // The owner's outer rectangle; this window's frame (a fixed border) may
    // differ from the owner's (a sizable one), so the client size is what is
    // left inside it.
    const QRect outer = m_Owner->frameGeometry();
    const QMargins frame = windowHandle() ? windowHandle()->frameMargins() : QMargins();
    setFixedSize(outer.size().shrunkBy(frame));
    move(outer.topLeft());
}

void frmResult::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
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
