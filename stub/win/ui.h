// The installer window: caption, heading, scrolling notice ("telop"),
// install folder with browse button, progress bar, OK and Cancel.
#pragma once
#include <stdint.h>
#include <string>

#include "install.h"
#include "ui_texts.h"

namespace qsfx {

struct WindowTexts {
    std::string caption, heading, notice, folder;
};

class InstallerWindow {
public:
    // Creates the window; `ask` false shows only the progress (/SILENT).
    bool create(const WindowTexts& t, bool ask);
    // Runs until OK or Cancel; true for OK, with the folder the user chose.
    bool run_until_ok(std::string& folder);
    void set_status(const char* text);
    bool progress(uint64_t done, uint64_t total);   // pumps messages; false = cancelled
    Answer ask_overwrite(const std::string& path);
    // Retry (Yes) or Cancel for a file another program holds open.
    Answer ask_in_use(const std::string& path, const std::string& holders);
    void close();
    void* hwnd() const { return hwnd_; }
private:
    void* hwnd_ = nullptr;
};

// A text of the table in the Windows UI language: Japanese on a Japanese
// Windows, English everywhere else.
const char* tr(Text id);
Lang ui_lang();

// Message boxes, centred on their owner
// (the installer window) when there is one. C strings: the box shows a
// text up to its first NUL either way, and most texts are tr() ones.
void show_error(void* owner, const char* text);
void show_warning(void* owner, const char* text, const char* caption);
void show_info(void* owner, const char* text, const char* caption);
bool ask_yes_no(void* owner, const char* text, const char* caption);
// Retry / Cancel; true for Retry.
bool ask_retry(void* owner, const char* text, const char* caption);

}  // namespace qsfx
