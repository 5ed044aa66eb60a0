// Per-user settings filed under the application name, so programs with other
// names keep theirs apart. Stored in the user's configuration folder
// (~/.config/<AppName>/<AppName>.ini).
#pragma once

#include <QString>
#include <QVariant>

#include <memory>

class QSettings;
class QWidget;

class SettingsStore {
public:
    SettingsStore();
    ~SettingsStore();

    // The window whose place and size the store keeps (OptionA) and whose
    // maximised state it keeps (OptionB), restored when AppName is set and
    // saved with the other values.
    void Attach(QWidget* window);
    void setAppName(const QString& name);
    QString AppName() const { return appName_; }
    void setOptionA(bool on);
    void setOptionB(bool on);

    QVariant GetValue(const QString& key, const QVariant& defaultValue) const;
    void SaveValue(const QString& key, const QVariant& value);

private:
    QSettings& store() const;
    void RestoreWindow();

    QWidget* window_ = nullptr;
    QString appName_;
    bool optionA_ = false;
    bool optionB_ = false;
    mutable std::unique_ptr<QSettings> settings_;
};
