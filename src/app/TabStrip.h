// The page tabs with their client area below. The pages themselves are not
// children of the strip: the window places them over its client area.
#pragma once

#include <QFrame>
#include <QString>

class QTabBar;

class TabStrip : public QFrame {
public:
    explicit TabStrip(QWidget* parent = nullptr);

    void AddTab(const QString& key, const QString& caption);
    QString SelectedKey() const;
    void Select(const QString& key);
    int IndexOf(const QString& key) const;
    QTabBar* Bar() const { return bar_; }
    // The inside of the strip below the tabs, in the strip's parent's coordinates.
    QRect ClientArea() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QTabBar* bar_;
};
