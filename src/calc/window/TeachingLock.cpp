/*
 * Counts the windows holding the lock and keeps each reason beside it, signalling after every
 * Acquire and Release whether any still holds it.
 */
#include "calc/window/TeachingLock.h"

void TTeachingLock::Acquire(const QString& why)
{
    ++teaching_;
    reasons_ << why;
    emit teachingChanged(true);
}

void TTeachingLock::Release(const QString& why)
{
    // A Release with no holder leaves the count at zero but still signals.
    if (teaching_ > 0) {
        --teaching_;
        reasons_.removeOne(why);
    }
    emit teachingChanged(Locked());
}

QString TTeachingLock::Reason() const
{
    for (const QString& why : reasons_) {
        if (!why.isEmpty()) {
            return why;
        }
    }
    return {};
}
