/*
 * Reads the number by hand and stops at the first character that is not a digit, so " -12ab" gives
 * -12.
 */
#include "afx/afx.h"

#include "scanner/LeadingNumber.h"

#include <cctype>
#include <climits>

int LeadingNumber(const CString& text)
{
    const char* p = text;
    while (*p == ' ' || *p == '\t')
        ++p;
    const bool negative = *p == '-';
    if (*p == '-' || *p == '+')
        ++p;
    long long value = 0;
    for (; std::isdigit(static_cast<unsigned char>(*p)); ++p) {
        value = value * 10 + (*p - '0');
        // Capping at INT_MAX + 1 after each digit prevents overflow on long texts, yet leaves room
        // for INT_MIN once negated.
        if (value > static_cast<long long>(INT_MAX) + 1)
            value = static_cast<long long>(INT_MAX) + 1;
    }
    if (negative)
        return static_cast<int>(-value);
    return value > INT_MAX ? INT_MAX : static_cast<int>(value);
}
