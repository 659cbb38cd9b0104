// Creates the main window's widget tree: the caster and receiver groups, the four mode pages
// with their indicator grids, the log, the menu and the six timers, each control with its
// caption and its control name as objectName, in the state the operator sees at start.
#pragma once

#include <QMainWindow>

void BuildMainFormControls(QMainWindow& form);
