// The extraction path dialog: one folder under the install root, typed or
// picked from the paths already in use, given to every selected file row.
#pragma once

#include <QDialog>

class DialogService;
class QComboBox;
class QLabel;
class QPushButton;
class QTreeWidget;

class frmMeltPath : public QDialog {
    Q_OBJECT
public:
    frmMeltPath(QWidget* owner, QTreeWidget* lsvFile, DialogService& dialogs);

    // Prepares and runs the dialog; true when a valid path went into the
    // selected rows, false when it was cancelled or closed.
    bool ShowEx();
    // Everything ShowEx does before the modal loop: icon, place over the
    // owner, the selected row's path, the drop-down list.
    void Prepare();
    // True until OK succeeds.
    bool Cancelled() const { return cancelled_; }

    QLabel* Label1 = nullptr;
    QLabel* lblPath = nullptr;
    QComboBox* cboPath = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

private:
    void cmdOK_Click();
    void cmdCancel_Click();
    // "/", ":", ",", ";", "?", the double quote, "<", ">" and "|" cannot
    // stand in a folder name of the installer's target system.
    static bool ContainsBadChars(const QString& text);
    // Only U+0020 is trimmed; tabs and other blanks stay as typed.
    static QString TrimSpaces(const QString& text);
    void Refuse(const QString& message);

    QWidget* owner_;
    QTreeWidget* lsvFile_;
    DialogService& dialogs_;
    bool cancelled_ = true;
};
