// The money and gauge formats in both locales, and how the locale is chosen.
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <optional>
#include <string>

#include "platform/core/Format.h"
#include "platform/core/Log.h"

using namespace ak;

namespace {

// The expected texts below are written against these two fixed locales, so the tests that use them
// do not depend on the environment of the machine running them.
const NumberLocale kEn = NumberLocale::english();
const NumberLocale kId = NumberLocale::indonesian();

struct Case {
    double value;
    const char* en;
    const char* id;
};

}  // namespace

// The ties show the rounding rule: 2.5 gives 3 and -2.5 gives -3, where rounding halves to even
// would give 2 and -2. Rounding happens before grouping, so 999999.5 carries into a new group and
// becomes 1,000,000.
TEST(Format, N0GroupsAndRoundsHalfAwayFromZero) {
    const Case cases[] = {
        {0, "0", "0"},
        {7, "7", "7"},
        {999, "999", "999"},
        {1000, "1,000", "1.000"},
        {1000000, "1,000,000", "1.000.000"},
        {-1000000, "-1,000,000", "-1.000.000"},
        {-999, "-999", "-999"},
        {2.5, "3", "3"},
        {-2.5, "-3", "-3"},
        {0.5, "1", "1"},
        {1.5, "2", "2"},
        {1234.49, "1,234", "1.234"},
        {999999.5, "1,000,000", "1.000.000"},
        {-0.4, "0", "0"},  // rounds to zero: no minus sign
        {2147483647.0, "2,147,483,647", "2.147.483.647"},
        {2147483647.5, "2,147,483,648", "2.147.483.648"},
        {-2147483648.0, "-2,147,483,648", "-2.147.483.648"},
        // Only 15 significant digits survive, as in the runtime.
        {1234567890123456789.0, "1,234,567,890,123,460,000", "1.234.567.890.123.460.000"},
        {1e20, "100,000,000,000,000,000,000", "100.000.000.000.000.000.000"},
    };
    // EXPECT lets the loop go on after a failed row, and the streamed value tells which row it
    // was.
    for (const Case& c : cases) {
        EXPECT_EQ(format::n0(c.value, kEn), c.en) << c.value;
        EXPECT_EQ(format::n0(c.value, kId), c.id) << c.value;
    }
}

// A value that rounds to zero at one decimal gives an empty string, not "0", so a caller that must
// show something for zero needs grouped or n0. A carry can also remove the decimal: 999.96 becomes
// 1000.0, the zero is dropped and the text is "1,000".
TEST(Format, UpToOneDecimalDropsEveryInsignificantDigit) {
    const Case cases[] = {
        {0, "", ""},
        {0.04, "", ""},
        {-0.04, "", ""},
        {0.05, ".1", ",1"},  // every place is optional: no leading zero
        {0.5, ".5", ",5"},
        {-0.5, "-.5", "-,5"},
        {1, "1", "1"},
        {1234.56, "1,234.6", "1.234,6"},
        {1234.04, "1,234", "1.234"},
        {1234.95, "1,235", "1.235"},
        {2.25, "2.3", "2,3"},
        {0.15, ".2", ",2"},  // the double is a hair below 0.15, its 15 digits are not
        {-1234.56, "-1,234.6", "-1.234,6"},
        {300000, "300,000", "300.000"},
        {999.96, "1,000", "1.000"},
        {2147483647.0, "2,147,483,647", "2.147.483.647"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(format::upToOneDecimal(c.value, kEn), c.en) << c.value;
        EXPECT_EQ(format::upToOneDecimal(c.value, kId), c.id) << c.value;
    }
}

// Unlike upToOneDecimal, this format leaves a "0" for zero and for values that round to it, and it
// has no decimal place: 12345678.5 rounds away from zero to 12,345,679.
TEST(Format, GroupedWholeNumberKeepsOneDigit) {
    const Case cases[] = {
        {0, "0", "0"},
        {0.4, "0", "0"},
        {-0.4, "0", "0"},
        {0.5, "1", "1"},
        {2.5, "3", "3"},
        {-2.5, "-3", "-3"},
        {150000, "150,000", "150.000"},
        {12345678.5, "12,345,679", "12.345.679"},
        {-1234, "-1,234", "-1.234"},
        {2147483647.0, "2,147,483,647", "2.147.483.647"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(format::grouped(c.value, kEn), c.en) << c.value;
        EXPECT_EQ(format::grouped(c.value, kId), c.id) << c.value;
    }
}

// The default width is five characters, with the minus sign counted: -45 gets two spaces. Rounding
// comes before padding, so 99999.5 turns into the six characters of 100000 and is kept whole,
// wider than the field.
TEST(Format, PaddedRightAlignsWithoutCutting) {
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {45, "   45"},
        {-45, "  -45"},
        {0, "    0"},
        {2.5, "    3"},
        {-2.5, "   -3"},
        {-0.4, "    0"},
        {99999, "99999"},
        {99999.5, "100000"},
        {123456, "123456"},
        {1234.5, " 1235"},  // no group separator in this format
        {2147483647.0, "2147483647"},
    };
    for (const auto& c : cases) EXPECT_EQ(format::padded(c.value), c.text) << c.value;
    EXPECT_EQ(format::padded(7, 3), "  7");
    // A negative width pads on the right instead, so the text is left-aligned in three characters.
    EXPECT_EQ(format::padded(7, -3), "7  ");
}

// The whole-number literals here are ints. INT_MIN is the delicate one: its magnitude, 2147483648,
// does not fit in an int, so an implementation that simply negated the value as an int would
// overflow.
TEST(Format, IntegerOverloadsAreExactAtTheLimits) {
    EXPECT_EQ(format::n0(INT_MAX, kEn), "2,147,483,647");
    EXPECT_EQ(format::n0(INT_MIN, kEn), "-2,147,483,648");
    EXPECT_EQ(format::n0(INT_MIN, kId), "-2.147.483.648");
    EXPECT_EQ(format::n0(1000000, kId), "1.000.000");
    EXPECT_EQ(format::upToOneDecimal(0, kEn), "");
    EXPECT_EQ(format::upToOneDecimal(300000, kId), "300.000");
    EXPECT_EQ(format::upToOneDecimal(-700000, kEn), "-700,000");
    EXPECT_EQ(format::grouped(0, kEn), "0");
    EXPECT_EQ(format::grouped(INT_MAX, kId), "2.147.483.647");
    EXPECT_EQ(format::padded(INT_MIN), "-2147483648");
    EXPECT_EQ(format::padded(-5), "   -5");
}

TEST(Format, FloatsKeepSevenSignificantDigits) {
    // 0.45f is 0.44999998..., which shows as 0.4500000 with a float's seven digits.
    EXPECT_EQ(format::upToOneDecimal(0.45f, kEn), ".5");
    // Widened to double, the same number is read with 15 digits, 0.449999988..., which lies below
    // the tie and rounds down to .4.
    EXPECT_EQ(format::upToOneDecimal(static_cast<double>(0.45f), kEn), ".4");
    // Seven significant digits of 16777216 are 1.677722e7, hence the final 20. The same number
    // passed as a double keeps all eight digits.
    EXPECT_EQ(format::n0(16777216.0f, kEn), "16,777,220");
    EXPECT_EQ(format::n0(16777216.0, kEn), "16,777,216");
    EXPECT_EQ(format::padded(44.5f), "   45");
    EXPECT_EQ(format::grouped(-2.5f, kId), "-3");
}

// The names are not grouped or translated, and padded still fills them up to its width: "NaN" gets
// two spaces in front.
TEST(Format, NonFiniteValuesHaveNames) {
    const double nan = std::nan("");
    const double inf = HUGE_VAL;
    EXPECT_EQ(format::n0(nan, kEn), "NaN");
    EXPECT_EQ(format::upToOneDecimal(inf, kId), "Infinity");
    EXPECT_EQ(format::grouped(-inf, kEn), "-Infinity");
    EXPECT_EQ(format::padded(nan), "  NaN");
}

namespace {

// Sets or clears the three locale variables for one test and puts them back afterwards.
class LocaleEnvironment : public ::testing::Test {
protected:
    // Listed in order of precedence, strongest first. The index also ties each name to its slot in
    // saved_.
    static constexpr const char* kVars[] = {"LC_ALL", "LC_NUMERIC", "LANG"};
    // The value is copied into a string because the pointer from getenv may stop being valid once
    // setenv or unsetenv runs. nullopt records "not set", which is different from set but empty.
    void SetUp() override {
        for (int i = 0; i < 3; ++i) {
            const char* v = std::getenv(kVars[i]);
            saved_[i] = v ? std::optional<std::string>(v) : std::nullopt;
        }
    }
    // Runs after a skipped or failed test body too, so later tests in the same process see the
    // original environment.
    void TearDown() override {
        for (int i = 0; i < 3; ++i) set(kVars[i], saved_[i] ? saved_[i]->c_str() : nullptr);
    }
    // A null value removes the variable, while "" sets it to an empty string. The tests rely on
    // that difference.
    static void set(const char* name, const char* value) {
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }

private:
    std::optional<std::string> saved_[3];
};

}  // namespace

// A null in the table means the variable is unset. The rows pair conflicting values, so a wrong
// precedence shows: LC_NUMERIC en_GB must win over LANG id_ID, and LC_ALL en_US over both others.
TEST_F(LocaleEnvironment, FirstSetVariableDecides) {
    const struct {
        const char* lcAll;
        const char* lcNumeric;
        const char* lang;
        const char* million;  // 1000000 in N0
    } cases[] = {
        {nullptr, nullptr, nullptr, "1,000,000"},
        {nullptr, nullptr, "id_ID.UTF-8", "1.000.000"},
        {nullptr, nullptr, "in_ID", "1.000.000"},
        {nullptr, nullptr, "en_US.UTF-8", "1,000,000"},
        {nullptr, nullptr, "C", "1,000,000"},
        {nullptr, nullptr, "C.UTF-8", "1,000,000"},
        {nullptr, "id_ID.UTF-8", "en_US.UTF-8", "1.000.000"},
        {nullptr, "en_GB.UTF-8", "id_ID.UTF-8", "1,000,000"},
        {"en_US.UTF-8", "id_ID.UTF-8", "id_ID.UTF-8", "1,000,000"},
        {"id_ID@euro", "en_US", "en_US", "1.000.000"},
        {"", "", "id_ID.UTF-8", "1.000.000"},  // empty counts as not set
    };
    for (const auto& c : cases) {
        set("LC_ALL", c.lcAll);
        set("LC_NUMERIC", c.lcNumeric);
        set("LANG", c.lang);
        // The locale is asked for again in each row, after the variables were changed, so a result
        // remembered from an earlier row would fail here.
        EXPECT_EQ(format::n0(1000000, NumberLocale::fromEnvironment()), c.million)
            << (c.lcAll ? c.lcAll : "-") << " " << (c.lcNumeric ? c.lcNumeric : "-") << " "
            << (c.lang ? c.lang : "-");
    }
    // The skip stands after the table, so the English and Indonesian rows are checked in both
    // kinds of build.
    if (!NumberLocale::usesIcu()) GTEST_SKIP() << "built without ICU: only English and Indonesian";
    set("LC_ALL", "hi_IN.UTF-8");
    // Hindi groups the last three digits and then pairs, so 1000000 is split as 10,00,000.
    EXPECT_EQ(format::n0(1000000, NumberLocale::fromEnvironment()), "10,00,000");
}

// Names match whatever their case, and an encoding suffix such as .UTF-8 is ignored. "in" counts
// as Indonesian too. The warning count of zero proves that none of these names went through the
// fallback.
TEST(Format, LocaleByNameForTheCommandLine) {
    log::Capture capture;
    EXPECT_EQ(NumberLocale::byName("id").groupSeparator, ".");
    EXPECT_EQ(format::n0(1234567, NumberLocale::byName("ID_id.UTF-8")), "1.234.567");
    EXPECT_EQ(format::n0(1234567, NumberLocale::byName("in")), "1.234.567");
    EXPECT_EQ(format::n0(1234567, NumberLocale::byName("en")), "1,234,567");
    EXPECT_EQ(format::n0(1234567, NumberLocale::byName("en_US")), "1,234,567");
    EXPECT_EQ(capture.count(log::Level::Warning), 0);

    // An unknown name falls back to English with one warning that quotes it. "indonesia" begins
    // with "in", so matching on a prefix would wrongly accept it. The capture is cleared each
    // round to keep the count at one.
    for (const char* unknown : {"", "indonesia", "xx_YY", "1234"}) {
        capture.clear();
        EXPECT_EQ(NumberLocale::byName(unknown), kEn) << unknown;
        EXPECT_EQ(capture.count(log::Level::Warning), 1) << unknown;
        EXPECT_TRUE(capture.contains(std::string("\"") + unknown + "\"")) << unknown;
    }
}

// Underscore and hyphen both separate language from region. The rows cover separators outside
// ASCII, grouping by pairs (-12345678 becomes -1,23,45,678) and a four-digit number that is still
// grouped in Spanish.
TEST(Format, EveryCultureAsIcuWritesIt) {
    if (!NumberLocale::usesIcu()) GTEST_SKIP() << "built without ICU: only English and Indonesian";
    log::Capture capture;
    const struct {
        const char* culture;
        int value;
        const char* n0;
        // Goes through upToOneDecimal, so half away from zero applies in each culture: 2500.25
        // gives 2.500,3 for Indonesian.
        double fare;
        const char* fareText;  // "{0:#,###.#}"
    } cases[] = {
        {"de", 1000000, "1.000.000", 1234.5, "1.234,5"},
        {"fr_FR", 1000000, "1\u202f000\u202f000", 1234.5, "1\u202f234,5"},
        {"hi_IN", 1000000, "10,00,000", 123456.5, "1,23,456.5"},
        {"hi-IN", -12345678, "-1,23,45,678", 0.5, ".5"},
        {"id_ID.UTF-8", 1000000, "1.000.000", 2500.25, "2.500,3"},
        {"en", 1000000, "1,000,000", 999.95, "1,000"},
        {"es", 1000, "1.000", 12345.0, "12.345"},
        {"ar_EG", 1234, "\u0661\u066c\u0662\u0663\u0664", 0.0, ""},  // its own digits
    };
    for (const auto& c : cases) {
        const NumberLocale l = NumberLocale::byName(c.culture);
        EXPECT_EQ(format::n0(c.value, l), c.n0) << c.culture;
        EXPECT_EQ(format::upToOneDecimal(c.fare, l), c.fareText) << c.culture;
    }
    EXPECT_EQ(format::grouped(1250000, NumberLocale::byName("hi")), "12,50,000");
    // No warning means that each culture was really found and none was quietly replaced by
    // English.
    EXPECT_EQ(capture.count(log::Level::Warning), 0);
}
