/*
 * Counts teaching work and keeps each reason beside it, signalling after every Enter and Leave
 * whether anything still teaches.
 */
#include "calc/window/TeachingCounter.h"

void TTeachingCounter::Enter(const QString& why)
{
    ++teaching_;
    reasons_ << why;
    emit teachingChanged(true);
}

void TTeachingCounter::Leave(const QString& why)
{
    // A Leave with nothing counted leaves the count at zero but still signals.
    if (teaching_ > 0) {
        --teaching_;
        reasons_.removeOne(why);
    }
    emit teachingChanged(AnyTeaching());
}

QString TTeachingCounter::Reason() const
{
    for (const QString& why : reasons_) {
        if (!why.isEmpty()) {
            return why;
        }
    }
    return {};
}
