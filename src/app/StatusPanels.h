// A status bar of keyed panels, each a label of a designed width.
#pragma once

#include <QFrame>
#include <QHash>
#include <QString>

class QHBoxLayout;
class QLabel;

class StatusPanels : public QFrame {
public:
    explicit StatusPanels(QWidget* parent = nullptr);

    // Adds a panel; an empty key makes a panel that is looked up by nobody.
    // width and minWidth are pixels; stretch panels take the room left over.
    QLabel* AddPanel(const QString& key, const QString& text, int width, int minWidth = 0, bool stretch = false);
    QLabel* Panel(const QString& key) const { return panels_.value(key, nullptr); }

private:
    QHBoxLayout* layout_;
    QHash<QString, QLabel*> panels_;
};
