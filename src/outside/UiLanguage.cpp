#include "UiLanguage.h"

#include "InstallPlaces.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QPointer>
#include <QTranslator>

#include <optional>

namespace UiLanguage {
namespace {

std::optional<Language> g_installed;
// Owned by the application; gone with it.
QPointer<QTranslator> g_program, g_qt;

void Replace(QPointer<QTranslator>& slot, QTranslator* next)
{
    if (slot) {
        QCoreApplication::removeTranslator(slot);
        delete slot;
    }
    slot = next;
    if (next)
        QCoreApplication::installTranslator(next);
}

QTranslator* Load(const QString& name, const QString& folder)
{
    auto* t = new QTranslator(QCoreApplication::instance());
    if (t->load(name, folder))
        return t;
    delete t;
    return nullptr;
}

QLocale LocaleFor(Language language)
{
    if (language == Language::Japanese)
        return QLocale(QLocale::Japanese, QLocale::Japan);
    // English numbers and dates as the user's country writes them.
    const QLocale system = QLocale::system();
    return system.language() == QLocale::English ? system : QLocale(QLocale::English, system.territory());
}

}  // namespace

Language Choose(const QString& setting)
{
    const QByteArray chosen = setting.toLatin1();
    return lha::language_from_environment(chosen.isEmpty() ? nullptr : chosen.constData());
}

bool Install(Language language)
{
    Q_ASSERT(QCoreApplication::instance());
    const QString code = Code(language);
    bool complete = true;
    // Japanese is the source language: only English has a file of its own.
    QTranslator* program = nullptr;
    if (language != Language::Japanese) {
        program = Load(QStringLiteral("quorin_") + code, InstallPlaces::TranslationsDir());
        complete = program != nullptr;
    }
    Replace(g_program, program);
    QTranslator* qt = Load(QStringLiteral("qtbase_") + code, QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    complete = complete && qt;
    Replace(g_qt, qt);
    QLocale::setDefault(LocaleFor(language));
    g_installed = language;
    return complete;
}

Language Current() { return g_installed ? *g_installed : Choose(); }

QString Code(Language language) { return QString::fromLatin1(lha::language_code(language)); }

}  // namespace UiLanguage
