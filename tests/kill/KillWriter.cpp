// Writes one kind of file in a loop until it is killed: kill_writer KIND FOLDER FIRST_VERSION FD.
// KIND is settings, calc or log; each write goes through the program's own save function. After
// the first save one byte goes to the file descriptor FD, so the killer times its kills from there.
// `kill_writer check FOLDER FIRST_VERSION` exits with 0 when the calculation file there is one whole
// version, FIRST_VERSION or later (what the Windows kill test asks after each kill).
#include "KillVersions.h"
#include "runtime/AppPaths.h"
#include "runtime/TextFile.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

int main(int argc, char** argv)
{
    if (argc == 4 && std::string(argv[1]) == "check") {
        std::string text;
        const std::string file = std::string(argv[2]) + "/prices.sav";
        if (!rt::TryReadFileText(file, text)) {
            return 1;
        }
        const std::string marker = "PredictedPriceLong=version ";
        const std::size_t at = text.find(marker);
        const std::int64_t n = at == std::string::npos ? -1 : std::atoll(text.c_str() + at + marker.size());
        return n >= std::atoll(argv[3]) && text == calc::CalcFileText(killtest::CalcVersion(n)) ? 0 : 1;
    }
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
