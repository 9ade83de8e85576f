// Number formats: a value becomes a decimal digit string with a scale, is rounded there the way
// the runtime rounds (half away from zero, on its cut-down digits), then laid out.
#include "platform/core/Format.h"

#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "platform/core/Log.h"

namespace ak {

NumberLocale NumberLocale::english() {
    return NumberLocale{"en", ',', '.'};
}
NumberLocale NumberLocale::indonesian() {
    return NumberLocale{"id", '.', ','};
}

namespace {

// The language part of a locale name, lower case: "id_ID.UTF-8" -> "id", "en-GB" -> "en".
std::string languageOf(std::string_view name) {
    std::string lang;
    for (char c : name) {
        if (c == '_' || c == '-' || c == '.' || c == '@') break;
        lang += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return lang;
}

bool isIndonesian(const std::string& lang) {
    return lang == "id" || lang == "in";
}

}  // namespace

NumberLocale NumberLocale::fromEnvironment() {
    for (const char* var : {"LC_ALL", "LC_NUMERIC", "LANG"}) {
        const char* value = std::getenv(var);
        if (value == nullptr || *value == '\0') continue;
        return isIndonesian(languageOf(value)) ? indonesian() : english();
    }
    return english();
}

NumberLocale NumberLocale::byName(std::string_view name) {
    const std::string lang = languageOf(name);
    if (isIndonesian(lang)) return indonesian();
    if (lang == "en") return english();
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
    if (d.negative) out += '-';
    const int n = static_cast<int>(whole.size());
    for (int i = 0; i < n; ++i) {
        if (layout.group && i > 0 && (n - i) % 3 == 0) out += locale.groupSeparator;
        out += whole[i];
    }

    std::string fraction;
    for (int k = 0; k < layout.optionalDecimals; ++k) {
        const int index = d.scale + k;
        fraction += (index >= 0 && index < count) ? d.digits[index] : '0';
    }
    while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
    if (!fraction.empty()) {
        out += locale.decimalSeparator;
        out += fraction;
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
