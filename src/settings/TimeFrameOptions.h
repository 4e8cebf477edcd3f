#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace rt {
class TIniSection;
struct TAppPaths;
}  // namespace rt

// Per-time-frame stop-loss and take-profit pips and the shared price decimals, kept in the
// settings file "SYS" in the program's data folder. Usable at any time; no dialog is needed.
namespace settings {

inline constexpr int kTimeFrameCount = 7;
inline constexpr std::array<const char*, kTimeFrameCount> kTimeFrameNames = {"5 Min",   "15 Min", "30 Min", "1 Hour",
                                                                             "4 Hours", "1 Day",  "1 Week"};
inline constexpr std::array<std::int32_t, kTimeFrameCount> kDefaultStopLoss = {15, 30, 40, 50, 70, 80, 100};
inline constexpr std::array<std::int32_t, kTimeFrameCount> kDefaultTakeProfit = {20, 30, 50, 70, 90, 120, 160};
inline constexpr std::int32_t kDefaultDecimals = 4;

// The index of the time frame named `name` in kTimeFrameNames; nullopt for no such name.
std::optional<std::int32_t> TimeFrameIndexOf(std::string_view name);

std::string SettingsFilePath(const rt::TAppPaths& paths);

// From the settings file at `path`; for an index outside 0..6 the caller's stopLoss and takeProfit
// serve as defaults. A missing file reads as the defaults.
void ReadTimeFrameOptions(const std::string& path, std::int32_t index, std::int32_t& stopLoss, std::int32_t& takeProfit,
                          std::int32_t& decimals);
// The same from the section "Main" of a settings file already read.
void ReadTimeFrameOptions(const rt::TIniSection& main, std::int32_t index, std::int32_t& stopLoss,
                          std::int32_t& takeProfit, std::int32_t& decimals);
// Stores whatever it is given. Raises EWriteError "Unable to write to <path>".
void WriteTimeFrameOptions(const std::string& path, std::int32_t index, std::int32_t stopLoss, std::int32_t takeProfit,
                           std::int32_t decimals);

}  // namespace settings
