#pragma once

#include "calc/CalculateInputs.h"
#include "cli/CommandLine.h"
#include "prices/PriceFile.h"
#include "runtime/AppPaths.h"
#include "runtime/Exceptions.h"
#include "runtime/SystemFile.h"

#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>

// What the commands of corvatek-cli share: reading price files and settings, and naming the file
// an error concerns.
namespace cli {

// Runs `body`; an error it raises comes back with `file` in front of its message.
template <typename Body>
auto ForFile(const std::string& file, Body body) -> decltype(body())
{
    try {
        return body();
    } catch (const EUsageError&) {
        throw;
    } catch (const std::exception& error) {
        // The readers' own messages may begin with the file's name already ("x.xls is not a price file.").
        const std::string message = error.what();
        const std::string name = rt::FileNameOf(file);
        if (!name.empty() && message.starts_with(name + " ")) {
            throw rt::Exception(file + message.substr(name.size()));
        }
        throw rt::Exception(file + ": " + message);
    }
}

// The levels and decimals of the time frame `timeFrame` (an index into settings::kTimeFrameNames)
// from the settings file, where the command line does not give them. Without --settings the
// settings file is the window's, in the data folder of `paths`, and a missing one stands for the
// defaults.
calc::TSignalSettings SettingsOf(const TCommandLine& options, const rt::TAppPaths& paths, std::int32_t timeFrame);

// The newest `keep` prices of a price file; asks for --column where the file leaves the column open.
prices::TLoadedPrices ReadPrices(const std::string& file, const TCommandLine& options, std::size_t keep);

// Refuses a history too short for one step of a walk-forward test followed for `horizon` bars.
void CheckWalkForwardLength(std::size_t prices, std::size_t horizon);

}  // namespace cli
