// quorin-build's command line: one table of options, read by Qt's
// QCommandLineParser (so --output=FILE, --set=KEY=VALUE, "--" and grouped
// short options work as on any GNU tool) and printed by --help, whose text
// is made from the same table so the two never drift apart.
#pragma once

#include "SettingOverride.h"

#include "document/FileKeys.h"

#include <QString>
#include <QStringList>

#include <cstdint>

namespace Headless {

struct Options {
    QString packList;
    QString output;
    bool keepLha = false;
    bool quiet = false;
    bool allowMissing = false;
    bool help = false;
    bool version = false;
    bool verbose = false;
    bool dryRun = false;
    bool json = false;
    bool warningsAsErrors = false;
    QList<Setting> settings;
    FileKeys::Mappings maps;
    QStringList sign;  // the hook's words; empty: no signing
    bool noCache = false;       // --no-cache
    QString cacheDir;           // --cache-dir; empty: the default place
    uint64_t cacheBytes = 0;    // --cache-size; 0: the default
};

// arguments: without the program's name. False with a reason in the UI's
// language when the command line does not fit the usage.
bool ParseOptions(const QStringList& arguments, Options* options, QString* reason);

// The --help text, options from the table.
QString HelpText();

}  // namespace Headless
