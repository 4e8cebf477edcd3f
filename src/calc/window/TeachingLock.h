#pragma once

#include <QObject>
#include <QStringList>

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
    // `why` tells the locked windows what holds them ("A track record is running on EURUSD60.csv").
    void Acquire(const QString& why = {});
    void Release(const QString& why = {});
    // What holds the lock, the oldest holder first; empty when nothing does or it did not say.
    QString Reason() const;
    // Every window teaching now stops at its next epoch and shows nothing of it.
    void RequestStop() { emit stopRequested(); }

signals:
    // After every acquire and release: whether any window teaches now.
    void teachingChanged(bool teaching);
    void stopRequested();

private:
    int teaching_ = 0;
    QStringList reasons_;
};
