// Qt's own Russian texts ("Да", "Нет", "Отмена" on standard buttons, the file dialogs), so the
// dialogs that Qt builds speak the window's language. Debian ships them in qt6-translations-l10n.
#pragma once

class QTranslator;

// Loads Qt's Russian translation from Qt's translations folder into `translator`; false when it
// is not installed (the dialogs then stay in English).
bool loadQtRussian(QTranslator& translator);
