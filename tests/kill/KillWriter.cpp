// Writes one kind of file in a loop until it is killed: kill_writer KIND FOLDER FIRST_VERSION.
// KIND is settings, calc or log; each write goes through the program's own save function.
#include "KillVersions.h"
#include "runtime/AppPaths.h"

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: kill_writer settings|calc|log FOLDER FIRST_VERSION\n");
        return 2;
    }
    const std::string kind = argv[1];
    const std::string folder = argv[2];
    rt::SetExecutableDirOverride(folder);
    for (std::int64_t n = std::atoll(argv[3]);; ++n) {
        if (kind == "settings") {
            killtest::WriteSettingsVersion(n);
        } else if (kind == "calc") {
            calc::SaveCalcFile(folder + "/prices.sav", killtest::CalcVersion(n));
        } else if (kind == "log") {
            calc::SaveSignalLog(folder + "/SignalData.txt", killtest::LogVersion(n, true),
                                killtest::LogVersion(n, false));
        } else {
            return 2;
        }
    }
}
