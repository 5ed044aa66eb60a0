// The entry dialog: a new Start-menu entry (Group page) or file association
// (Class page), or a change of one. It returns what was typed; the caller
// puts it into its list.
//
// Prepare() sets everything up without showing, so tests can drive the
// children by objectName and click cmdOK without a modal loop; ShowEx() is
// Prepare() plus the modal run.
#pragma once

#include "Entry.h"

#include <QDialog>
#include <QString>

#include <array>
#include <optional>

class DialogService;
class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QPushButton;

class frmInput : public QDialog {
    Q_OBJECT
public:
    // What the dialog needs from the main window.
    struct Context {
        QWidget* owner = nullptr;     // centred on, icon taken from
        EntryKind kind = EntryKind::Group;
        DialogService* dialogs = nullptr;  // required
    };

    explicit frmInput(const Context& context);
    ~frmInput() override;

    // current: the entry to change, shown in the boxes; none for a new
    // entry. Returns the entry the user confirmed, none when cancelled.
    std::optional<Entry> ShowEx(const std::optional<Entry>& current);
    void Prepare(const std::optional<Entry>& current);
    // What OK accepted; none until then, and after a cancel.
    const std::optional<Entry>& Result() const { return result_; }
    EntryKind Kind() const { return context_.kind; }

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
    std::optional<Entry> result_;
};
