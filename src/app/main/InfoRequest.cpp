#include "InfoRequest.h"

#include "outside/SettingsStore.h"
#include "outside/UiLanguage.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <cstdio>
#include <cstring>

namespace {

struct Text {
    Q_DECLARE_TR_FUNCTIONS(InfoRequest)
};

const char kHelp[] = QT_TRANSLATE_NOOP(
    "InfoRequest",
    "使い方: quorin [パックリスト.qrnl]\n"
    "        quorin --help | --version\n"
    "\n"
    "自己解凍形式のインストーラを作るプログラムです。パックリスト\n"
    "(.qrnl) を指定すると、それを開いて起動します。コマンドラインの\n"
    "残りはすべて一つのパスとして扱うので、空白を含むパスも引用符なしで\n"
    "指定できます。\n"
    "\n"
    "  --help      この説明を表示して終了します\n"
    "  --version   バージョンを表示して終了します\n"
    "\n"
    "環境変数:\n"
    "  QUORIN_LANG           ja か en: ウィンドウの言語 (ロケールと設定に優先)\n"
    "  QUORIN_UNLHA_LIBRARY  書庫ライブラリ libunlha32.so の代わりに使うファイル\n"
    "  QUORIN_SFX_STUB       インストーラのスタブ quorin-sfx.exe の代わりに使うファイル\n"
    "\n"
    "ウィンドウを開かずにインストーラを作るには quorin-build を使います。\n");

}  // namespace

namespace InfoRequest {

UiLanguage::Language ChosenLanguage(const QString& appName)
{
    SettingsStore settings;
    settings.setAppName(appName);
    return UiLanguage::Choose(settings.GetValue(UiLanguage::SettingKey, QString()).toString());
}

// Only a lone request counts: anything else is the path of a pack list,
// and a file really named "--help" still opens as "./--help".
bool Answer(int argc, char* argv[])
{
    if (argc != 2)
        return false;
    if (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0) {
        // No display is needed: the texts come from the core application.
        QCoreApplication app(argc, argv);
        UiLanguage::Install(ChosenLanguage(QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName()));
        std::fputs(Text::tr(kHelp).toLocal8Bit().constData(), stdout);
        return true;
    }
    if (std::strcmp(argv[1], "--version") == 0) {
        std::fputs("quorin " QUORIN_VERSION "\n", stdout);
        return true;
    }
    return false;
}

void NoDisplay(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QString name = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    UiLanguage::Install(ChosenLanguage(name));
    const QString line = Text::tr("%1: ディスプレイが見つかりません(DISPLAY も WAYLAND_DISPLAY もありません)。"
                                  "デスクトップのセッションか xvfb-run の下で起動してください")
                             .arg(name);
    std::fputs((line + u'\n').toLocal8Bit().constData(), stderr);
}

}  // namespace InfoRequest
