#include "SettingOverride.h"

#include "document/PackListFormat.h"
#include "document/PackListWriter.h"
#include "outside/ProfileFile.h"

#include <QCoreApplication>
#include <QStringList>

namespace Headless {

namespace {

struct Text {
    Q_DECLARE_TR_FUNCTIONS(Headless)
};

QStringList SetKeys()
{
    using namespace PackListFormat;
    return {kWindowTitle, kInstallTitle, kInstallDir, kFlag, kClassTitle, kAskRegist, kCommand, kGroupTitle,
            kVersion, kPublisher};
}

}  // namespace

bool ParseSetting(const QString& text, Setting* setting, QString* reason)
{
    const qsizetype eq = text.indexOf(u'=');
    if (eq < 0) {
        *reason = Text::tr("--set には 名前=値 が必要です: %1").arg(text);
        return false;
    }
    const QString key = text.left(eq);
    const QStringList keys = SetKeys();
    if (!keys.contains(key)) {
        *reason = Text::tr("--set で変えられない名前です: %1 (変えられるのは %2)").arg(key, keys.join(QStringLiteral(", ")));
        return false;
    }
    const QString value = text.mid(eq + 1);
    if (value.contains(u'\n') || value.contains(u'\r') || value.contains(QChar(0))) {
        *reason = Text::tr("--set の値に改行は入れられません: %1").arg(key);
        return false;
    }
    *setting = {key, value};
    return true;
}

void ApplySettings(const QList<Setting>& settings, ProfileFile& packList)
{
    // A later line of the key would win over the first, or add its bits.
    for (const Setting& s : settings)
        PackListWriter::SetSetting(packList, s.key, s.value);
}

}  // namespace Headless
