// A status bar of keyed panels, each a label of a designed width.
#pragma once

#include <QFrame>
#include <QHash>
#include <QLabel>
#include <QString>

class QHBoxLayout;

// One panel. A screen reader hears what the panel is for (its caption)
// followed by what it shows now; the label's own name stays empty, so each
// change of its text is announced as a change of the name.
class StatusPanel final : public QLabel {
    Q_OBJECT
public:
    StatusPanel(const QString& caption, const QString& text, QWidget* parent);
    QString Caption() const { return caption_; }
    void SetCaption(const QString& caption) { caption_ = caption; }
    // The caption, and the text when there is one that says more.
    QString SpokenName() const;

private:
    QString caption_;
};

class StatusPanels : public QFrame {
public:
    explicit StatusPanels(QWidget* parent = nullptr);

    // Adds a panel; an empty key makes a panel that is looked up by nobody.
    // width and minWidth are pixels; stretch panels take the room left over.
    // caption tells a screen reader what the panel is for; empty means the
    // text itself.
    StatusPanel* AddPanel(const QString& key, const QString& text, int width, int minWidth = 0, bool stretch = false,
                          const QString& caption = {});
    StatusPanel* Panel(const QString& key) const { return panels_.value(key, nullptr); }

private:
    QHBoxLayout* layout_;
    QHash<QString, StatusPanel*> panels_;
};
