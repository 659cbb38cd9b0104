/*
 * Scales a chart axis to whole-number steps, at most five of them, anchored at its lower end.
 */
#include "app/WholeNumberTicks.h"

#include <QValueAxis>

#include <algorithm>
#include <cmath>

void wholeNumberTicks(QValueAxis& axis, qreal from, qreal top) {
    top = std::max(top, from + 1);
    axis.setRange(from, top);
    axis.setTickType(QValueAxis::TicksDynamic);
    axis.setTickAnchor(from);
    // From 0 to 12 the step is ceil(2.4) = 3, giving ticks at 0, 3, 6, 9 and 12.
    axis.setTickInterval(std::max<qreal>(1, std::ceil((top - from) / 5)));
}
