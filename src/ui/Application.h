#pragma once

#include <QApplication>

namespace ui {

class DialogService;

// The application object. Every event goes through GuardedEvent, so an error that a window's own
// guard did not catch is reported, through `dialogs`, instead of ending the program. `dialogs` must
// outlive the application.
class Application : public QApplication {
public:
    Application(int& argc, char** argv, DialogService& dialogs) : QApplication(argc, argv), dialogs_(dialogs) {}
    bool notify(QObject* receiver, QEvent* event) override;

private:
    DialogService& dialogs_;
};

}  // namespace ui
