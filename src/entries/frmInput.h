// The entry dialog: adds a Start-menu entry (Group page) or a file
// association (Class page) to its list, or changes the selected one.
//
// The dialog writes the rows of the main window's lists itself; the caller
// only learns whether the user confirmed. Prepare() sets everything up
// without showing, so tests can drive the children by objectName and click
// cmdOK without a modal loop; ShowEx() is Prepare() plus the modal run.
#pragma once

#include <QDialog>
#include <QString>

#include <array>

class DialogService;
class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

class frmInput : public QDialog {
    Q_OBJECT
public:
    // What the dialog needs from the main window.
    struct Context {
        QWidget* owner = nullptr;     // centred on, icon taken from
        QString pageKey;              // the selected page tab's key
        QTreeWidget* lsvGroup = nullptr;
        QTreeWidget* lsvClass = nullptr;
        DialogService* dialogs = nullptr;  // required
    };

    explicit frmInput(const Context& context);
    ~frmInput() override;

    // mode 0 appends a new entry, 1 changes the selected one. True when the
    // user confirmed complete input and the list was changed.
    bool ShowEx(int mode);
    void Prepare(int mode);

    int Mode = 0;
    QString Kind;           // "Group" or "Class"
    bool Cancelled = true;  // until OK succeeds

    std::array<QLabel*, 4> lblField{};
    std::array<QLineEdit*, 4> txtField{};
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;
    QMenuBar* menuBar = nullptr;
    QMenu* mnuPath = nullptr;
    std::array<QAction*, 6> mnuP{};

    void cmdOK_Click();
    void cmdCancel_Click();
    void mnuP_Click(int index);

    // The list the dialog writes for Kind; null for any other page.
    QTreeWidget* TargetList() const;
    // The row Modify changes: the current row when it is selected, else the
    // first selected one.
    static QTreeWidgetItem* SelectedRow(QTreeWidget* list);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateControls();
    void CentreOnOwner();
    // The index of the first box that fails a check, or -1.
    int FirstMissing() const;
    int FirstWithComma() const;
    void Refuse(int box, const QString& message);

    Context context_;
};
