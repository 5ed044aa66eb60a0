// The extraction path dialog: one folder under the install root, typed or
// picked from the paths already in use. It returns the path; the caller
// gives it to the selected file rows.
#pragma once

#include <QDialog>
#include <QString>

#include <optional>

class DialogService;
class FileListView;
class QComboBox;
class QLabel;
class QPushButton;

class frmMeltPath : public QDialog {
    Q_OBJECT
public:
    // lsvFile: the rows whose paths the drop-down offers; only read.
    frmMeltPath(QWidget* owner, const FileListView* lsvFile, DialogService& dialogs);

    // Prepares and runs the dialog; the valid path the user confirmed, none
    // when it was cancelled or closed.
    std::optional<QString> ShowEx();
    // Everything ShowEx does before the modal loop: icon, place over the
    // owner, the selected row's path, the drop-down list.
    void Prepare();
    // What OK accepted; none until then.
    const std::optional<QString>& Result() const { return result_; }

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
    const FileListView* lsvFile_;
    DialogService& dialogs_;
    std::optional<QString> result_;
};
