/*
 * Installs process-wide handlers for std::terminate, for fatal signals and, in sanitizer builds,
 * for the sanitizer's death callback. Each handler writes one ABORTED report with the registered
 * description to standard error before the process ends. The state lives in file-level variables
 * that the constructor sets and the destructor clears; the destructor also puts back default
 * signal handling and the previous terminate handler.
 */
#include "CrashReport.h"

#include "runtime/Exceptions.h"

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cxxabi.h>
#include <exception>
#include <typeinfo>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/common_interface_defs.h>
#endif

namespace {

std::function<std::string()> describe;
// Makes the report appear once, even when the abort after OnTerminate raises SIGABRT and reaches
// OnSignal as well.
std::atomic<bool> told{false};
std::terminate_handler previousTerminate = nullptr;

#if defined(__SANITIZE_ADDRESS__)
// The sanitizers report these signals themselves and end through their death callback.
constexpr int kSignals[] = {SIGABRT};
#else
constexpr int kSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
#endif

void Tell(const std::string& what)
{
    // exchange sets the flag and returns its old value in one step, so only the first caller
    // writes.
    if (!describe || told.exchange(true)) {
        return;
    }
    const std::string text = "\nABORTED: " + what + "\n" + describe() + "\n";
    // write, not stdio: the process may be in any state.
    [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, text.data(), text.size());
}

// The type of the exception being handled, readable.
std::string CurrentExceptionType()
{
    // Returns null when no exception is being handled.
    const std::type_info* type = abi::__cxa_current_exception_type();
    if (type == nullptr) {
        return "exception";
    }
    int status = 0;
    char* name = abi::__cxa_demangle(type->name(), nullptr, nullptr, &status);
    // A status of 0 means the demangling succeeded; otherwise the raw type name is used. std::free
    // accepts the null that a failure returns.
    std::string text = status == 0 && name != nullptr ? name : type->name();
    std::free(name);
    return text;
}

void OnTerminate()
{
    std::string what = "std::terminate";
    if (const std::exception_ptr error = std::current_exception()) {
        what += " on an uncaught " + CurrentExceptionType();
        try {
            // The exception is rethrown only to read the message of the two known kinds; any other
            // kind adds just its type.
            std::rethrow_exception(error);
        } catch (const rt::Exception& e) {
            what += ": " + e.Message();
        } catch (const std::exception& e) {
            what += std::string(": ") + e.what();
        } catch (...) {
        }
    }
    Tell(what);
    (previousTerminate != nullptr ? previousTerminate : std::abort)();
}

void OnSignal(int number)
{
    Tell(std::string("signal ") + strsignal(number));
    // Restoring the default action and raising the signal again ends the process by that same
    // signal, so its exit status still names it.
    std::signal(number, SIG_DFL);
    std::raise(number);
}

#if defined(__SANITIZE_ADDRESS__)
void OnSanitizerDeath() { Tell("a sanitizer's report (above)"); }
#endif

}  // namespace

CrashReport::CrashReport(std::function<std::string()> describeRun)
{
    describe = std::move(describeRun);
    told = false;
    // The previous handler is kept so that OnTerminate can chain to it and the destructor can
    // restore it.
    previousTerminate = std::set_terminate(OnTerminate);
    for (const int number : kSignals) {
        std::signal(number, OnSignal);
    }
#if defined(__SANITIZE_ADDRESS__)
    __sanitizer_set_death_callback(OnSanitizerDeath);
#endif
}

CrashReport::~CrashReport()
{
#if defined(__SANITIZE_ADDRESS__)
    __sanitizer_set_death_callback(nullptr);
#endif
    for (const int number : kSignals) {
        std::signal(number, SIG_DFL);
    }
    std::set_terminate(previousTerminate);
    describe = nullptr;
}
