#pragma once

#include "Expect.h"
#include "TempFolder.h"
#include "support/ScriptedDialogService.h"

#include <QApplication>
#include <QStringList>
#include <QWidget>
#include <fstream>
#include <gtest/gtest.h>
#include <stdexcept>

// The control called `name` below `parent`; a name that does not exist fails the test with the
// names that do.
template <typename T>
T* Child(const QObject* parent, const QString& name)
{
    if (T* found = parent->findChild<T*>(name)) {
        return found;
    }
    QStringList names;
    for (const QObject* child : parent->findChildren<QObject*>()) {
        if (!child->objectName().isEmpty()) {
            names << child->objectName();
        }
    }
    ADD_FAILURE() << "no control '" << name.toStdString()
                  << "' of that kind; there are: " << names.join(", ").toStdString();
    throw std::runtime_error("missing control " + name.toStdString());
}

// A fresh executable folder and a scripted dialog service, to hand to the windows, for every window
// test. A message box the test did not declare with ExpectMessage, or a dialog nobody answers, fails
// the test, and so does a declared message box that never appeared.
class WindowTest : public ::testing::Test {
protected:
    WindowTest()
    {
        dialogs.OnUnexpected = [](const ui::ScriptedDialogService::Call& call) {
            ADD_FAILURE() << "unexpected dialog: " << call.kind.toStdString() << " \"" << call.caption.toStdString()
                          << "\" " << call.text.toStdString();
        };
    }
    ~WindowTest() override { EXPECT_EQ(dialogs.PendingMessages(), 0u) << "a declared message box never appeared"; }

    void WriteSettings(const std::string& text) { std::ofstream(folder.File("SYS"), std::ios::binary) << text; }

    TempFolder folder;
    ui::ScriptedDialogService dialogs;
};
