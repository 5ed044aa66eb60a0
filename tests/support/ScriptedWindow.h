// A main window whose message boxes, file dialogs and own dialogs a test
// answers.
#pragma once

#include "ScriptedDialogFactory.h"
#include "ScriptedDialogService.h"
#include "app/frmQuorin.h"

#include <memory>

struct ScriptedWindow {
    ScriptedDialogService dialogs;
    ScriptedDialogFactory windows;
    std::unique_ptr<frmQuorin> w;

    explicit ScriptedWindow(const QString& commandLine = {}, UnlhaLibrary* archiver = nullptr)
    {
        frmQuorin::Services s;
        s.dialogs = &dialogs;
        s.windows = &windows;
        s.commandLine = commandLine;
        s.archiver = archiver;
        w = std::make_unique<frmQuorin>(s);
    }
    // Closes without the save question, so no test leaves a modal box behind.
    ~ScriptedWindow()
    {
        w->ClearChanged();
        w->close();
    }
    ScriptedWindow(const ScriptedWindow&) = delete;
    ScriptedWindow& operator=(const ScriptedWindow&) = delete;
};
