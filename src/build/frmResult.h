// The report of a build, in a locked text box that fills a window laid over
// the main window. Modal; one instance per build, so every report starts
// from the designed state.
#pragma once

#include <QDialog>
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
    // Takes the owner's icon and covers the owner exactly; no modal loop, so
    // tests can look at the window as ShowEx would show it.
    void PlaceOver(QWidget* o_Owner);
    // PlaceOver, then shows the window modally; returns when it is closed.
    void ShowEx(QWidget* o_Owner);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // Gives the window the owner's outer rectangle, less this window's own
    // frame (known for certain only once the window is shown).
    void CoverOwner();
    QPointer<QWidget> m_Owner;
};
