#include "SettingsStore.h"

#include <QSettings>
#include <QWidget>

SettingsStore::SettingsStore() = default;
SettingsStore::~SettingsStore() = default;

QSettings& SettingsStore::store() const
{
    if (!settings_) {
        const QString name = appName_.isEmpty() ? QStringLiteral("quorin") : appName_;
        settings_ = std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, name, name);
    }
    return *settings_;
}

void SettingsStore::Attach(QWidget* window) { window_ = window; }

void SettingsStore::setAppName(const QString& name)
{
    appName_ = name;
    settings_.reset();
}

void SettingsStore::setOptionA(bool on)
{
    optionA_ = on;
    RestoreWindow();
}

void SettingsStore::setOptionB(bool on)
{
    optionB_ = on;
    RestoreWindow();
}

void SettingsStore::RestoreWindow()
{
    if (!window_)
        return;
    const QSettings& s = store();
    if (optionA_) {
        const QByteArray geometry = s.value(QStringLiteral("Window/Geometry")).toByteArray();
        if (!geometry.isEmpty())
            window_->restoreGeometry(geometry);
    }
    if (optionB_ && s.value(QStringLiteral("Window/Maximized"), false).toBool())
        window_->setWindowState(window_->windowState() | Qt::WindowMaximized);
}

QVariant SettingsStore::GetValue(const QString& key, const QVariant& defaultValue) const
{
    return store().value(QStringLiteral("Settings/") + key, defaultValue);
}

void SettingsStore::SaveValue(const QString& key, const QVariant& value)
{
    QSettings& s = store();
    s.setValue(QStringLiteral("Settings/") + key, value);
    if (window_) {
        if (optionA_)
            s.setValue(QStringLiteral("Window/Geometry"), window_->saveGeometry());
        if (optionB_)
            s.setValue(QStringLiteral("Window/Maximized"), window_->isMaximized());
    }
    s.sync();
}
