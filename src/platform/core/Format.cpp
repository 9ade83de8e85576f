// Number formats: a value becomes a decimal digit string with a scale, is rounded there the way
// the runtime rounds (half away from zero, on its cut-down digits), then laid out.
#include "platform/core/Format.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>

#include "platform/core/Log.h"

#if AK_HAVE_ICU
#include <unicode/dcfmtsym.h>
#include <unicode/decimfmt.h>
#include <unicode/locid.h>
#include <unicode/numfmt.h>
#endif

namespace ak {

NumberLocale NumberLocale::english() {
    return NumberLocale{};
}
NumberLocale NumberLocale::indonesian() {
    NumberLocale l;
    l.name = "id";
    l.groupSeparator = ".";
    l.decimalSeparator = ",";
    return l;
}

namespace {

// A POSIX locale name as a culture name: "hi_IN.UTF-8" -> "hi_IN", "id_ID@euro" -> "id_ID",
// "in" (Indonesian's old code) -> "id".
std::string cultureOf(std::string_view name) {
    std::string out;
    for (char c : name) {
        if (c == '.' || c == '@') break;
        out += c == '-' ? '_' : c;
    }
    std::string lang;
    for (char c : out) {
        if (c == '_') break;
        lang += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    if (lang == "in") out = "id" + out.substr(2);
    return out;
}

std::string languageOf(const std::string& culture) {
    std::string lang;
    for (char c : culture) {
        if (c == '_') break;
        lang += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return lang;
}

#if AK_HAVE_ICU
std::string utf8(const icu::UnicodeString& s) {
    std::string out;
    s.toUTF8String(out);
    return out;
}

// ICU's number symbols and grouping for a culture; empty when ICU has no data for it.
std::optional<NumberLocale> fromIcu(const std::string& culture) {
    const std::string lang = languageOf(culture);
    if (lang.empty() || lang.size() > 8 ||
        !std::all_of(lang.begin(), lang.end(), [](char c) { return c >= 'a' && c <= 'z'; }))
        return std::nullopt;
    const icu::Locale loc(culture.c_str());
    if (loc.isBogus()) return std::nullopt;
    // A language with no number data of its own would get the root's: ICU does not know it.
    int32_t count = 0;
    const icu::Locale* available = icu::NumberFormat::getAvailableLocales(count);
    bool listed = false;
    for (int32_t i = 0; i < count && !listed; ++i) listed = lang == available[i].getLanguage();
    if (!listed) return std::nullopt;
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::NumberFormat> nf(icu::NumberFormat::createInstance(loc, status));
    if (U_FAILURE(status) || !nf) return std::nullopt;
    const auto* df = dynamic_cast<const icu::DecimalFormat*>(nf.get());
    if (!df) return std::nullopt;
    const icu::DecimalFormatSymbols* sym = df->getDecimalFormatSymbols();
    if (!sym) return std::nullopt;
    using S = icu::DecimalFormatSymbols;
    NumberLocale l;
    l.name = loc.getBaseName();
    l.groupSeparator = utf8(sym->getConstSymbol(S::kGroupingSeparatorSymbol));
    l.decimalSeparator = utf8(sym->getConstSymbol(S::kDecimalSeparatorSymbol));
    l.minusSign = utf8(sym->getConstSymbol(S::kMinusSignSymbol));
    l.groupSize = df->isGroupingUsed() ? std::max(0, static_cast<int>(df->getGroupingSize())) : 0;
    const int secondary = df->getSecondaryGroupingSize();
    l.secondaryGroupSize = secondary > 0 ? secondary : l.groupSize;
    l.minimumGroupingDigits = std::max(1, static_cast<int>(df->getMinimumGroupingDigits()));
    const S::ENumberFormatSymbol digitSymbols[] = {
        S::kZeroDigitSymbol,  S::kOneDigitSymbol,  S::kTwoDigitSymbol, S::kThreeDigitSymbol,
        S::kFourDigitSymbol,  S::kFiveDigitSymbol, S::kSixDigitSymbol, S::kSevenDigitSymbol,
        S::kEightDigitSymbol, S::kNineDigitSymbol};
    std::string all;
    for (S::ENumberFormatSymbol d : digitSymbols) all += utf8(sym->getConstSymbol(d));
    if (all != "0123456789") l.digits = all;
    return l;
}
#endif

std::optional<NumberLocale> known(const std::string& culture) {
#if AK_HAVE_ICU
    return fromIcu(culture);
#else
    const std::string lang = languageOf(culture);
    if (lang == "id") return NumberLocale::indonesian();
    if (lang == "en") return NumberLocale::english();
    return std::nullopt;
#endif
}

}  // namespace

bool NumberLocale::usesIcu() {
    return AK_HAVE_ICU != 0;
}

NumberLocale NumberLocale::fromEnvironment() {
    for (const char* var : {"LC_ALL", "LC_NUMERIC", "LANG"}) {
        const char* value = std::getenv(var);
        if (value == nullptr || *value == '\0') continue;
        const std::string_view v(value);
        if (v == "C" || v == "POSIX" || v.rfind("C.", 0) == 0) return english();
        return byName(v);
    }
    return english();
}

NumberLocale NumberLocale::byName(std::string_view name) {
    const std::string culture = cultureOf(name);
    if (std::optional<NumberLocale> l = known(culture)) return *l;
    log::warning("Unknown locale \"{}\": numbers are shown in English", name);
    return english();
}

namespace format {
namespace {

enum class Kind { Finite, NaN, PositiveInfinity, NegativeInfinity };

// value = 0.d1 d2 d3 ... x 10^scale; no leading or trailing zeros; no digits means zero.
struct Decimal {
    Kind kind = Kind::Finite;
    bool negative = false;
    std::string digits;
    int scale = 0;
};

void stripTrailingZeros(Decimal& d) {
    while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
    if (d.digits.empty()) {
        d.scale = 0;
        d.negative = false;
    }
}

Decimal fromInt(int value) {
    Decimal d;
    std::int64_t wide = value;  // -2147483648 has no positive int
    d.negative = wide < 0;
    d.digits = std::to_string(d.negative ? -wide : wide);
    d.scale = static_cast<int>(d.digits.size());
    if (d.digits == "0") d.digits.clear();
    stripTrailingZeros(d);
    return d;
}

// The runtime keeps only `precision` significant digits of a float or double before it formats.
Decimal fromFloating(double value, int precision) {
    Decimal d;
    if (std::isnan(value)) {
        d.kind = Kind::NaN;
        return d;
    }
    if (std::isinf(value)) {
        d.kind = value > 0 ? Kind::PositiveInfinity : Kind::NegativeInfinity;
        return d;
    }
    if (value == 0.0) return d;
    d.negative = value < 0;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*e", precision - 1, std::fabs(value));
    // buf is "d.ddddde+XX" (or "de+XX" when precision is 1).
    const char* p = buf;
    while (*p != '\0' && *p != 'e') {
        if (*p != '.') d.digits += *p;
        ++p;
    }
    d.scale = (*p == 'e' ? std::atoi(p + 1) : 0) + 1;
    stripTrailingZeros(d);
    return d;
}

// Keeps `decimals` digits after the point, half away from zero.
void roundTo(Decimal& d, int decimals) {
    if (d.kind != Kind::Finite) return;
    const int keep = d.scale + decimals;
    if (keep < 0) {
        d.digits.clear();
        stripTrailingZeros(d);
        return;
    }
    if (keep >= static_cast<int>(d.digits.size())) return;
    const bool up = d.digits[keep] >= '5';
    d.digits.resize(keep);
    if (up) {
        while (!d.digits.empty() && d.digits.back() == '9') d.digits.pop_back();
        if (d.digits.empty()) {
            d.digits.push_back('1');  // (digits is empty here)
            d.scale += 1;
        } else {
            d.digits.back() = static_cast<char>(d.digits.back() + 1);
        }
    }
    stripTrailingZeros(d);
}

struct Layout {
    bool group = false;            // group separators in the whole part
    bool wholeDigitAlways = true;  // "0" rather than "#" at the units place
    int optionalDecimals = 0;      // "#" places after the point
};

// One ASCII digit in the locale's own digits (each a UTF-8 sequence of the same length).
std::string digit(char c, const NumberLocale& locale) {
    if (locale.digits.empty() || locale.digits.size() % 10 != 0) return std::string(1, c);
    const size_t width = locale.digits.size() / 10;
    return locale.digits.substr(static_cast<size_t>(c - '0') * width, width);
}

std::string render(Decimal d, const Layout& layout, const NumberLocale& locale) {
    switch (d.kind) {
        case Kind::NaN:
            return "NaN";
        case Kind::PositiveInfinity:
            return "Infinity";
        case Kind::NegativeInfinity:
            return "-Infinity";
        case Kind::Finite:
            break;
    }
    roundTo(d, layout.optionalDecimals);
    const int count = static_cast<int>(d.digits.size());

    std::string whole;
    for (int i = 0; i < d.scale; ++i) whole += i < count ? d.digits[i] : '0';
    if (whole.empty() && layout.wholeDigitAlways) whole.push_back('0');

    std::string out;
    if (d.negative) out += locale.minusSign;
    const int n = static_cast<int>(whole.size());
    const int g1 = locale.groupSize, g2 = locale.secondaryGroupSize > 0 ? locale.secondaryGroupSize : g1;
    const bool grouping = layout.group && g1 > 0 && n >= g1 + std::max(1, locale.minimumGroupingDigits);
    // Is there a separator before the digit with `right` digits after it in the whole part?
    auto separatorBefore = [&](int right) {
        if (right < g1) return false;
        return right == g1 || (right - g1) % g2 == 0;
    };
    for (int i = 0; i < n; ++i) {
        if (grouping && i > 0 && separatorBefore(n - i)) out += locale.groupSeparator;
        out += digit(whole[i], locale);
    }

    std::string fraction;
    for (int k = 0; k < layout.optionalDecimals; ++k) {
        const int index = d.scale + k;
        fraction += (index >= 0 && index < count) ? d.digits[index] : '0';
    }
    while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
    if (!fraction.empty()) {
        out += locale.decimalSeparator;
        for (char c : fraction) out += digit(c, locale);
    }
    return out;
}

constexpr int kFloatDigits = 7;
constexpr int kDoubleDigits = 15;

constexpr Layout kN0{true, true, 0};
constexpr Layout kUpToOneDecimal{true, false, 1};
constexpr Layout kGrouped{true, true, 0};
constexpr Layout kPlain{false, true, 0};

std::string pad(std::string text, int width) {
    const int missing = std::abs(width) - static_cast<int>(text.size());
    if (missing <= 0) return text;
    // A negative width aligns left, as the runtime's alignment does.
    return width > 0 ? std::string(missing, ' ') + text : text + std::string(missing, ' ');
}

}  // namespace

std::string n0(int v, const NumberLocale& l) {
    return render(fromInt(v), kN0, l);
}
std::string n0(float v, const NumberLocale& l) {
    return render(fromFloating(v, kFloatDigits), kN0, l);
}
std::string n0(double v, const NumberLocale& l) {
    return render(fromFloating(v, kDoubleDigits), kN0, l);
}

std::string upToOneDecimal(int v, const NumberLocale& l) {
    return render(fromInt(v), kUpToOneDecimal, l);
}
std::string upToOneDecimal(float v, const NumberLocale& l) {
    return render(fromFloating(v, kFloatDigits), kUpToOneDecimal, l);
}
std::string upToOneDecimal(double v, const NumberLocale& l) {
    return render(fromFloating(v, kDoubleDigits), kUpToOneDecimal, l);
}

std::string grouped(int v, const NumberLocale& l) {
    return render(fromInt(v), kGrouped, l);
}
std::string grouped(float v, const NumberLocale& l) {
    return render(fromFloating(v, kFloatDigits), kGrouped, l);
}
std::string grouped(double v, const NumberLocale& l) {
    return render(fromFloating(v, kDoubleDigits), kGrouped, l);
}

// The "0" format has no separators, so the locale plays no part.
std::string padded(int v, int width) {
    return pad(render(fromInt(v), kPlain, NumberLocale{}), width);
}
std::string padded(float v, int width) {
    return pad(render(fromFloating(v, kFloatDigits), kPlain, NumberLocale{}), width);
}
std::string padded(double v, int width) {
    return pad(render(fromFloating(v, kDoubleDigits), kPlain, NumberLocale{}), width);
}

}  // namespace format
}  // namespace ak
