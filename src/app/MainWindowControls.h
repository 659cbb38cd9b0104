// Creates the main window's widget tree: the caster and receiver groups, the four mode pages
// with their indicator grids, the log, the menu and the six timers, each control with its
// caption and its control name as objectName, in the state the operator sees at start.
#pragma once

#include <QMainWindow>
#include <QRect>

void buildMainWindowControls(QMainWindow& form);

// Fits the window's one fixed size into `available` (a screen's area without panels, the
// window's frame included): where it is too low, the log gives up lines (down to two), and the
// size never exceeds the area. Then places the window in the middle of the area.
void fitMainWindowToScreen(QMainWindow& form, const QRect& available);
