#pragma once

#include <QObject>

// Held by every calculation window while it teaches. The windows made with one lock share the
// training files next to the executable, and the options reach all of them, so while any of
// them teaches the inputs of all are locked. The main window owns the lock of its windows.
class TTeachingLock : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    bool Locked() const { return teaching_ > 0; }
    // Windows teaching right now.
    int TeachingCount() const { return teaching_; }
    void Acquire();
    void Release();
    // Every window teaching now stops at its next epoch and shows nothing of it.
    void RequestStop() { emit stopRequested(); }

signals:
    // After every acquire and release: whether any window teaches now.
    void teachingChanged(bool teaching);
    void stopRequested();

private:
    int teaching_ = 0;
};
