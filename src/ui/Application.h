#pragma once

#include <QApplication>

namespace ui {

// The application object. Every event goes through GuardedEvent, so an error that a window's own
// guard did not catch is reported instead of ending the program.
class Application : public QApplication {
public:
    Application(int& argc, char** argv) : QApplication(argc, argv) {}
    bool notify(QObject* receiver, QEvent* event) override;
};

}  // namespace ui
