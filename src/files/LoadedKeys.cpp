#include "files/LoadedKeys.h"

#include "outside/DialogService.h"
#include "outside/SettingsStore.h"

#include <QCoreApplication>
#include <QRegularExpression>

#include <algorithm>
#include <QSet>
#include <QStringList>
#include <QVariant>

namespace LoadedKeys {

namespace {

const QString kSetting = QStringLiteral("KeyMaps");

}  // namespace

FileKeys::Mappings Saved(const SettingsStore& settings)
{
    FileKeys::Mappings maps;
    const QStringList texts = settings.GetValue(kSetting, QStringList()).toStringList();
    for (const QString& text : texts) {
        FileKeys::Mapping m;
        QString reason;
        if (FileKeys::ParseMapping(text, &m, &reason))  // a hand-edited bad line is skipped
            maps.append(m);
    }
    return maps;
}

void Save(SettingsStore& settings, const FileKeys::Mappings& maps)
{
    QStringList texts;
    for (const FileKeys::Mapping& m : maps)
        texts << FileKeys::MappingText(m);
    settings.SaveValue(kSetting, texts);
}

FileKeys::Mapping Between(const QString& windowsKey, const QString& localFile)
{
    const QStringList key = windowsKey.split(QRegularExpression(QStringLiteral("[\\\\/]")));
    const QStringList local = localFile.split(u'/');
    // The key keeps its drive or share; the local side keeps "/" at least.
    // Names must match with case: below the prefix the key's case is kept.
    const qsizetype keyRoot = windowsKey.startsWith(QLatin1String("\\\\")) ? 4 : 1;
    const qsizetype most = std::min(key.size() - keyRoot, local.size() - 1);
    qsizetype tail = 0;
    while (tail < most && key[key.size() - 1 - tail] == local[local.size() - 1 - tail])
        ++tail;
    if (tail == 0 && most > 0)
        tail = 1;  // even the names differ: the folders map
    const QString from = key.mid(0, key.size() - tail).join(u'\\');
    const QString to = local.mid(0, local.size() - tail).join(u'/');
    return {from, to.isEmpty() ? QStringLiteral("/") : to};
}

FileKeys::Mappings Offer(QWidget* owner, DialogService& dialogs, SettingsStore& settings,
                         const QList<PackFile>& files, const QString& listFolder)
{
    FileKeys::Mappings maps = Saved(settings);
    QSet<QString> asked;
    for (const PackFile& f : files) {
        const QString root = FileKeys::WindowsRoot(f.SourcePath);
        if (root.isEmpty() || asked.contains(root.toUpper())
            || !FileKeys::Resolve(f.SourcePath, listFolder, maps).isEmpty())
            continue;
        asked.insert(root.toUpper());
        const QString question =
            QCoreApplication::translate("LoadedKeys", "このパックリストのファイルは Windows のパス(%1 など)で書かれています。\n"
                                                      "このマシンでの場所を選ぶと、%2 で始まるパスをそのフォルダに読み替えます"
                                                      "(読み替えは設定に保存し、パックリストには書きません)。\n\n"
                                                      "「%3」の場所を選びますか？")
                .arg(f.SourcePath, root, f.SourcePath.section(QRegularExpression(QStringLiteral("[\\\\/]")), -1));
        if (dialogs.MessageBox(owner, question, MsgStyle::YesNoCancelInfo, QString()) != MsgResult::Yes)
            continue;
        CommonDialog dialog;
        dialog.Flags = OfnFlag::HideReadOnly | OfnFlag::PathMustExist | OfnFlag::FileMustExist;
        dialog.Filter = QCoreApplication::translate("LoadedKeys", "全てのファイル(*.*) | *.*");
        dialog.DialogTitle = QCoreApplication::translate("LoadedKeys", "%1 の場所").arg(f.SourcePath);
        dialog.InitDir = listFolder;
        if (!dialogs.FileDialog(owner, dialog, 0) || !dialog.FileName.startsWith(u'/'))
            continue;
        maps.append(Between(f.SourcePath, dialog.FileName));
        Save(settings, maps);
    }
    return maps;
}

}  // namespace LoadedKeys
