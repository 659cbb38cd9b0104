#include "app/QtRussianTranslation.h"

#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

bool loadQtRussian(QTranslator& translator) {
    // "qt_ru" pulls in qtbase_ru and the other modules' Russian files that are installed.
    return translator.load(QLocale(QLocale::Russian, QLocale::Russia), QStringLiteral("qt"), QStringLiteral("_"),
                           QLibraryInfo::path(QLibraryInfo::TranslationsPath));
}
