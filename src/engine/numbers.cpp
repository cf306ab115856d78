#include "engine/numbers.h"

#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Reads a number already known to match the grammar. The C library's reader is correctly
// rounded; the decimal point is swapped for the current locale's should anything change it.
double readChecked(std::string text) {
    const char point = *std::localeconv()->decimal_point;
    if (point != '.')
        for (char& c : text)
            if (c == '.') c = point;
    return std::strtod(text.c_str(), nullptr);
}

// `digits` significant digits d.ddd times 10^`exponent`, as read back by the reader above.
struct Decimal {
    std::uint64_t digits = 0; // the significant digits as a whole number
    int count = 0;            // how many of them
    int exponent = 0;         // of the first digit
};

double valueOf(const Decimal& d) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%llue%d", static_cast<unsigned long long>(d.digits),
                  d.exponent - d.count + 1);
    return readChecked(buf);
}

// The correctly rounded `count`-digit decimal of a finite positive value.
Decimal rounded(double value, int count) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%.*e", count - 1, value);
    Decimal d;
    d.count = count;
    const char* p = buf;
    for (; *p != 'e'; ++p)
        if (isDigit(*p)) d.digits = d.digits * 10 + static_cast<std::uint64_t>(*p - '0');
    d.exponent = std::atoi(p + 1);
    return d;
}

std::uint64_t power10(int n) {
    std::uint64_t p = 1;
    while (n-- > 0) p *= 10;
    return p;
}

// The neighbour one unit away in the last digit, kept at `count` digits.
Decimal step(Decimal d, int by) {
    if (by > 0) {
        if (++d.digits == power10(d.count)) d.digits /= 10, ++d.exponent;
    } else if (d.digits-- == power10(d.count - 1)) {
        d.digits = d.digits * 10 + 9, --d.exponent;
    }
    return d;
}

// The shortest decimal that reads back as `value` and, among those of that length, the nearest.
// The correctly rounded one of a length is the nearest; where a double's rounding interval is
// lopsided (just above a power of two) a neighbour of it may read back when it does not.
Decimal shortest(double value) {
    for (int count = 1; count < 17; ++count) {
        const Decimal near = rounded(value, count);
        if (valueOf(near) == value) return near;
        for (int by : {-1, 1}) {
            const Decimal other = step(near, by);
            if (valueOf(other) == value) return other;
        }
    }
    return rounded(value, 17); // seventeen digits always read back
}
} // namespace

std::string formatReal(double value) {
    if (std::isnan(value)) return std::signbit(value) ? "-nan" : "nan";
    std::string sign = std::signbit(value) ? "-" : "";
    if (std::isinf(value)) return sign + "inf";
    if (value == 0) return sign + "0";
    const double magnitude = std::fabs(value);
    const Decimal d = shortest(magnitude);
    std::string digits = std::to_string(d.digits);
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
    const int count = static_cast<int>(digits.size());

    std::string scientific = digits.substr(0, 1);
    if (count > 1) scientific += "." + digits.substr(1);
    char exp[16];
    std::snprintf(exp, sizeof exp, "e%c%02d", d.exponent < 0 ? '-' : '+', std::abs(d.exponent));
    scientific += exp;

    std::string plain;
    if (d.exponent >= count - 1) {
        // A whole number: written with every digit of its exact value, as "%.0f" does.
        char buf[400];
        std::snprintf(buf, sizeof buf, "%.0f", magnitude);
        plain = buf;
    } else if (d.exponent >= 0) {
        plain = digits.substr(0, d.exponent + 1) + "." + digits.substr(d.exponent + 1);
    } else {
        plain = "0." + std::string(-d.exponent - 1, '0') + digits;
    }
    return sign + (plain.size() <= scientific.size() ? plain : scientific);
}

bool parseReal(std::string_view text, double& out) {
    std::size_t i = 0;
    if (i < text.size() && text[i] == '-') ++i;
    bool nonZero = false;
    std::size_t mantissaDigits = 0;
    for (; i < text.size() && isDigit(text[i]); ++i, ++mantissaDigits) nonZero |= text[i] != '0';
    if (i < text.size() && text[i] == '.')
        for (++i; i < text.size() && isDigit(text[i]); ++i, ++mantissaDigits) nonZero |= text[i] != '0';
    if (mantissaDigits == 0) return false;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
        const std::size_t start = i;
        while (i < text.size() && isDigit(text[i])) ++i;
        if (i == start) return false;
    }
    if (i != text.size()) return false;
    const double value = readChecked(std::string(text));
    // Past the largest double, or so small it reads as zero: out of range.
    if (std::isinf(value) || (value == 0 && nonZero)) return false;
    out = value;
    return true;
}
