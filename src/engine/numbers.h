#pragma once
// Decimal text of numbers, the same on every build: the settings file, the runner's scripts and
// anything else the game writes or reads as text goes through these, so a file written by one
// build reads back bit for bit in another.

#include <string>
#include <string_view>

// The shortest decimal text that reads back as exactly `value`: plain ("0.15", "123", "0.001")
// or with an exponent ("1e+22", "1e-04"), whichever is shorter, plain when they tie. Not-a-number
// and the infinities are "nan", "inf" and "-inf"; negative zero is "-0".
std::string formatReal(double value);

// Reads the whole of `text` as a finite decimal number: an optional '-', digits with an optional
// '.', an optional exponent ('e' or 'E', an optional sign, digits). The nearest double is
// stored in `out` and true returned; anything else (blanks, a '+', hexadecimal, "inf", "nan",
// trailing characters, a value too large or too small for a double) leaves `out` alone and
// returns false.
bool parseReal(std::string_view text, double& out);
