#include "ui/Guard.h"

#include "runtime/Exceptions.h"
#include "ui/DialogService.h"

#include <atomic>
#include <exception>

namespace ui {

namespace {
std::atomic<int> foreignErrors{0};
}  // namespace

int ForeignErrorCount() { return foreignErrors.load(); }

bool Guarded(QWidget* parent, const std::function<void()>& handler)
{
    QString message;
    try {
        handler();
        return true;
    } catch (const rt::Exception& e) {
        message = QString::fromStdString(e.Message());
    } catch (const std::exception& e) {
        ++foreignErrors;
        message = QString::fromUtf8(e.what());
    } catch (...) {
        ++foreignErrors;
        message = "Unknown error";
    }
    Dialogs().MessageBox(parent, kApplicationTitle, message, MsgIcon::Error, MsgButtons::Ok);
    return false;
}

}  // namespace ui
