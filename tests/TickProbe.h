#pragma once

#include "ui/AxisTicks.h"

#include <QAbstractAxis>
#include <QChart>
#include <QObject>
#include <QValueAxis>
#include <algorithm>

// Watches every value axis of a chart and keeps the most ticks any of them held at any moment:
// Qt lays the ticks out whenever a range or a step changes, so each of those signals is a moment.
class TickProbe : public QObject {
public:
    explicit TickProbe(QChart* chart)
    {
        for (QAbstractAxis* axis : chart->axes()) {
            if (auto* value = qobject_cast<QValueAxis*>(axis)) {
                const auto look = [this, value] { Most = std::max(Most, ui::TickCount(value)); };
                connect(value, &QValueAxis::rangeChanged, this, look);
                connect(value, &QValueAxis::tickIntervalChanged, this, look);
                look();
            }
        }
    }
    double Most = 0;
};
