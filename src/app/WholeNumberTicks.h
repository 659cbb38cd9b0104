// A chart's axis of counts labelled at whole numbers only: fixed ticks over a short range would
// print one "%d" label several times ("0 0 0 0 1").
#pragma once

#include <QtGlobal>

class QValueAxis;

// Sets `axis` from `from` to at least `top`, with ticks at whole steps from `from`.
void wholeNumberTicks(QValueAxis& axis, qreal from, qreal top);
