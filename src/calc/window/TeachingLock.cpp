#include "calc/window/TeachingLock.h"

void TTeachingLock::Acquire()
{
    ++teaching_;
    emit teachingChanged(true);
}

void TTeachingLock::Release()
{
    if (teaching_ > 0) {
        --teaching_;
    }
    emit teachingChanged(Locked());
}
