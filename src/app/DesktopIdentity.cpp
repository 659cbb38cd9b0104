/*
 * Names the application's desktop entry and sets its window icon, with the built-in SVG as the
 * theme icon's fallback.
 */
#include "app/DesktopIdentity.h"

#include <QApplication>
#include <QIcon>

void setDesktopIdentity() {
    QGuiApplication::setDesktopFileName(QString::fromLatin1(kDesktopEntryName));
    const QString name = QString::fromLatin1(kIconName);
    QApplication::setWindowIcon(
        QIcon::fromTheme(name, QIcon(QStringLiteral(":/icons/") + name + QStringLiteral(".svg"))));
}
