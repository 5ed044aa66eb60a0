#include "LanguageFont.h"

#include <QApplication>
#include <QFontDatabase>

namespace LanguageFont {

void Use(UiLanguage::Language language)
{
    if (language != UiLanguage::Language::Japanese)
        return;
    for (const char* family : {"Noto Sans CJK JP", "Noto Sans JP", "IPAexGothic", "IPAGothic"}) {
        if (QFontDatabase::hasFamily(QString::fromLatin1(family))) {
            QFont font(QString::fromLatin1(family));
            font.setPointSizeF(QApplication::font().pointSizeF());
            QApplication::setFont(font);
            return;
        }
    }
}

}  // namespace LanguageFont
