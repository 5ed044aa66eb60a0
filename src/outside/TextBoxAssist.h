// Small comforts for a single-line text box: the whole text is selected when
// the box is entered with the keyboard, and a text wider than the box shows
// whole in its tool tip.
#pragma once

#include <QObject>

class QLineEdit;

class TextBoxAssist : public QObject {
public:
    void Attach(QLineEdit* box);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void UpdateToolTip();
    QLineEdit* box_ = nullptr;
};
