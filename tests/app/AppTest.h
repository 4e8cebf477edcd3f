#pragma once

#include "WindowTest.h"
#include "app/TAppContext.h"
#include "app/TForm1.h"

// The program as it starts, its main window shown, with the test's scripted dialog service: `ctx`
// holds the windows of start-up.
class AppTest : public WindowTest {
protected:
    AppTest()
    {
        ctx.CreateWindows();
        ctx.Form1->show();
    }

    TAppContext ctx{dialogs, folder.Paths()};
};
