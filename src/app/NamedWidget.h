// Gives a new widget its control name (its Qt objectName), by which tools, scripts and tests
// find it, as it is created.
#pragma once

#include <QString>

template <class W>
W* named(W* widget, const char* name) {
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}
