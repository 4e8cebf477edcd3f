#pragma once

#include <array>

// The money manager's messages and help texts; "\r\n" is the line break of the texts.
namespace money {

inline constexpr const char* kRiskCaption = "Confirm Risk Level";
extern const char* const kRiskQuestion;
inline constexpr const char* kErrorCaption = "Error";
inline constexpr const char* kIncorrectInput = "Incorrect input value";
inline constexpr const char* kCalculationError = "Error in calculations";
extern const char* const kCalculateFirst;
extern const char* const kNoTradeSignal;

// Indexed by the Tag of the help picture: the account page, the order page, the results page.
extern const std::array<const char*, 3> ManagerHelpTexts;

}  // namespace money
