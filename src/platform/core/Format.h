// The number formats the game shows money and gauges with, and the player's locale for them.
// They reproduce a managed runtime's format strings digit for digit, rounding included.
#pragma once

#include <string>
#include <string_view>

namespace ak {

// How the player's culture writes numbers: separators, minus sign, digits and grouping, as ICU
// gives them for the culture (without ICU in the build: English and Indonesian only). A plain
// value: callers keep the one they use; nothing global.
struct NumberLocale {
    std::string name = "en";
    std::string groupSeparator = ",";  // UTF-8: French uses a narrow no-break space
    std::string decimalSeparator = ".";
    std::string minusSign = "-";
    int groupSize = 3;              // digits in the group nearest the point
    int secondaryGroupSize = 3;     // digits in each group before it (2 in India: 10,00,000)
    int minimumGroupingDigits = 1;  // a whole part shorter than groupSize + this is not grouped
    std::string digits;             // the ten digits in UTF-8, 0 to 9, when not the ASCII ones

    static NumberLocale english();
    static NumberLocale indonesian();
    // LC_ALL, then LC_NUMERIC, then LANG (the first one set and not empty), as byName; "C",
    // "POSIX" or nothing set is English without a word.
    static NumberLocale fromEnvironment();
    // For the --locale flag: any culture name, "de", "fr_FR", "hi-IN", "id_ID.UTF-8" ("in" is
    // Indonesian's old code). A culture ICU does not know logs one warning and gives English.
    static NumberLocale byName(std::string_view name);
    // Whether the formats follow ICU's data (false: only English and Indonesian are known).
    static bool usesIcu();

    bool operator==(const NumberLocale&) const = default;
};

// Every format rounds half away from zero. A float or double is first cut to the significant
// digits the runtime keeps for it (7 for float, 15 for double), then rounded, so 0.15 shows as
// "0.2" in one decimal although the double lies a hair below 0.15. A result that rounds to zero
// never carries a minus sign. NaN and infinities show as "NaN", "Infinity" and "-Infinity".
namespace format {

// "N0": grouped whole number, "1,000,000" / "1.000.000" / "10,00,000"; negatives as "-1,000".
std::string n0(int value, const NumberLocale& locale);
std::string n0(float value, const NumberLocale& locale);
std::string n0(double value, const NumberLocale& locale);

// "{0:#,###.#}": grouped, at most one decimal, no decimal point for whole numbers. Every digit
// place is optional, so 0 gives "" and 0.5 gives ".5" (no leading zero).
std::string upToOneDecimal(int value, const NumberLocale& locale);
std::string upToOneDecimal(float value, const NumberLocale& locale);
std::string upToOneDecimal(double value, const NumberLocale& locale);

// "{0:#,0}": grouped whole number with at least one digit, so 0 gives "0".
std::string grouped(int value, const NumberLocale& locale);
std::string grouped(float value, const NumberLocale& locale);
std::string grouped(double value, const NumberLocale& locale);

// "{0,W:0}": whole number, no grouping, right-aligned with spaces in a field of `width`
// characters; a wider number is never cut. The game uses width 5.
std::string padded(int value, int width = 5);
std::string padded(float value, int width = 5);
std::string padded(double value, int width = 5);

}  // namespace format
}  // namespace ak
