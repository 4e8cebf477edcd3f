// Writes one kind of file in a loop until it is killed: kill_writer KIND FOLDER FIRST_VERSION FD.
// KIND is settings, calc or log; each write goes through the program's own save function. After
// the first save one byte goes to the file descriptor FD, so the killer times its kills from there.
#include "KillVersions.h"
#include "runtime/AppPaths.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

int main(int argc, char** argv)
{
    if (argc != 5) {
        std::fprintf(stderr, "usage: kill_writer settings|calc|log FOLDER FIRST_VERSION FD\n");
        return 2;
    }
    const std::string kind = argv[1];
    const std::string folder = argv[2];
    const std::int64_t first = std::atoll(argv[3]);
    const int ready = std::atoi(argv[4]);
    for (std::int64_t n = first;; ++n) {
        if (kind == "settings") {
            killtest::WriteSettingsVersion(settings::SettingsFilePath(rt::AppPathsIn(folder)), n);
        } else if (kind == "calc") {
            calc::SaveCalcFile(folder + "/prices.sav", killtest::CalcVersion(n));
        } else if (kind == "log") {
            calc::SaveSignalLog(folder + "/SignalData.txt", killtest::LogVersion(n, true),
                                killtest::LogVersion(n, false));
        } else {
            return 2;
        }
        if (n == first) {
            const char byte = 1;
            if (::write(ready, &byte, 1) != 1) {
                return 3;
            }
        }
    }
}
