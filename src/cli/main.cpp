// corvatek-cli: the signals of price files, and a walk-forward test of the signal, computed by the
// same Qt-free core as the calculation window.
#include "cli/CommandLine.h"
#include "cli/Commands.h"
#include "runtime/AppPaths.h"
#include "runtime/Platform.h"

#include <cstdlib>
#include <iostream>

int main(int argc, char** argv)
{
    try {
        rt::UseUtf8Console();
        const cli::TCommandLine options = cli::ParseCommandLine(rt::Utf8Arguments(argc, argv));
        switch (options.Action) {
        case cli::TAction::Help:
            std::cout << cli::kUsage;
            break;
        case cli::TAction::Version:
            std::cout << "corvatek-cli " << CORVATEK_VERSION << "\n";
            break;
        default:
            // The settings file the window uses: beside the executable, or in the user's data folder
            // once installed (on Windows, wherever the program's folder takes no files).
#if defined(_WIN32)
            const rt::TAppPaths paths =
                rt::ProgramPaths(cli::WindowsUserDataFolder(rt::EnvironmentVariable("APPDATA")), "");
#else
            const rt::TAppPaths paths = rt::ProgramPaths(
                cli::UserDataFolder(std::getenv("XDG_DATA_HOME"), std::getenv("HOME")), CORVATEK_INSTALL_BINDIR);
#endif
            switch (options.Command) {
            case cli::TCommand::Signal:
                cli::RunSignal(options, paths, std::cout);
                break;
            case cli::TCommand::Backtest:
                cli::RunBacktest(options, paths, std::cout);
                break;
            case cli::TCommand::Merge:
                cli::RunMerge(options, std::cout);
                break;
            case cli::TCommand::Grid:
                cli::RunGrid(options, paths, std::cout);
                break;
            }
        }
        // A full disk must not pass for a finished report.
        if (!std::cout.flush()) {
            std::cerr << "corvatek-cli: standard output: Unable to write\n";
            return 1;
        }
        return 0;
    } catch (const cli::EUsageError& error) {
        std::cerr << "corvatek-cli: " << error.what() << "\n(corvatek-cli --help lists the commands and options)\n";
        return 2;
    } catch (const std::exception& error) {
        std::cerr << "corvatek-cli: " << error.what() << "\n";
        return 1;
    }
}
