#include "modMain.h"

#include "outside/DialogService.h"
#include "outside/FileLocator.h"

namespace modMain {

std::unique_ptr<frmQuorin> Main(const frmQuorin::Services& services)
{
    auto window = std::make_unique<frmQuorin>(services);
    window->setWindowTitle(window->appName());
    window->show();
    if (FileLocator::FindFile(QStringLiteral("UNLHA32.DLL")).isEmpty()) {
        window->dialogs().MessageBox(window.get(), QStringLiteral("UNLHA32.DLLがありません"), MsgStyle::OkStop, window->appName());
        window->close();
    }
    return window;
}

}  // namespace modMain
