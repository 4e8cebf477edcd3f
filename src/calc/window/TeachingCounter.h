#pragma once

#include <QObject>
#include <QStringList>

// Counts the work that teaches now (a Calculate, a track record) and tells everyone who shares it
// to stop. The windows made with one counter share the training files next to the executable,
// and the options reach all of them, so while any of them teaches the inputs of all are locked.
// The main window owns the counter of its windows.
class TTeachingCounter : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    bool AnyTeaching() const { return teaching_ > 0; }
    // Work teaching right now.
    int TeachingCount() const { return teaching_; }
    // `why` tells the locked windows what teaches ("A track record is running on EURUSD60.csv").
    void Enter(const QString& why = {});
    void Leave(const QString& why = {});
    // What teaches, the oldest first; empty when nothing does or it did not say.
    QString Reason() const;
    // Every window teaching now stops at its next epoch and shows nothing of it.
    void StopAll() { emit stopRequested(); }

signals:
    // After every enter and leave: whether anything teaches now.
    void teachingChanged(bool teaching);
    void stopRequested();

private:
    int teaching_ = 0;
    QStringList reasons_;
};
