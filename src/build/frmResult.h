// The report of a build, in a locked text box that fills a window laid over
// the main window. Modal; one instance per build, so every report starts
// from the designed state.
#pragma once

#include <QBasicTimer>
#include <QDialog>
#include <QMargins>
#include <QPointer>

class QPlainTextEdit;

class frmResult : public QDialog {
    Q_OBJECT
public:
    // Designed client area, in twips.
    static constexpr int DesignWidthTwips = 7500;
    static constexpr int DesignHeightTwips = 6375;

    explicit frmResult(QWidget* parent = nullptr);

    QPlainTextEdit* txtResult = nullptr;

    // The report, lines separated by CR LF.
    void Text(const QString& o_Text);
    // Takes the owner's icon and covers the owner's client area, its own
    // frame included; no modal loop, so tests can look at the window as
    // ShowEx would show it.
    void PlaceOver(QWidget* o_Owner);
    // PlaceOver, then shows the window modally; returns when it is closed.
    void ShowEx(QWidget* o_Owner);

protected:
    void timerEvent(QTimerEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // Gives the window, frame included, the owner's client rectangle (this
    // window's frame is known for certain only once the window is shown).
    void CoverOwner();
    QPointer<QWidget> m_Owner;
    QMargins m_Frame;  // the frame CoverOwner last allowed for
    QBasicTimer m_FrameTimer;
    int m_FrameChecks = 0;
};
