// TextToInt and TextToReal against a reference reading of the same rules, written
// independently of them: each form is recognised by a small state machine, the whole
// number's range is decided on its digit string, and the real value is what strtod
// gives under the "C" locale for the recognised text.
#include <locale.h>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "FuzzCheck.h"
#include "text/TextRules.h"

namespace {

struct IntForm {
    bool negative = false;
    std::string digits;  // the digit run, as typed
};

// Blanks*, [+-]?, digit+, to the end. Anything else is not the form.
std::optional<IntForm> RecogniseInt(std::string_view text) {
    enum { Lead, Signed, Digits } state = Lead;
    IntForm form;
    for (const char c : text) {
        const bool digit = c >= '0' && c <= '9';
        if (state == Lead && c == ' ') {
            continue;
        }
        if (state == Lead && (c == '+' || c == '-')) {
            form.negative = c == '-';
            state = Signed;
        } else if (digit) {
            form.digits += c;
            state = Digits;
        } else {
            return std::nullopt;
        }
    }
    if (state != Digits) {
        return std::nullopt;
    }
    return form;
}

// The whole-number value; none for no form or a number outside 32 bits.
std::optional<std::int32_t> WholeNumber(std::string_view text) {
    const std::optional<IntForm> form = RecogniseInt(text);
    if (!form) {
        return std::nullopt;
    }
    const std::size_t firstNonZero = form->digits.find_first_not_of('0');
    if (firstNonZero == std::string::npos) {
        return 0;
    }
    const std::string significant = form->digits.substr(firstNonZero);
    const std::string limit = form->negative ? "2147483648" : "2147483647";
    if (significant.size() > limit.size() ||
        (significant.size() == limit.size() && significant > limit)) {
        return std::nullopt;
    }
    const long long magnitude = std::stoll(significant);
    return static_cast<std::int32_t>(form->negative ? -magnitude : magnitude);
}

// Blanks*, [+-]?, digit+, ("." digit+)?, ([Ee] [+-]? digit+)?, to the end.
bool RecogniseReal(std::string_view text) {
    enum { Lead, Signed, Whole, Point, Fraction, Exp, ExpSigned, ExpDigits } state = Lead;
    for (const char c : text) {
        const bool digit = c >= '0' && c <= '9';
        const bool sign = c == '+' || c == '-';
        switch (state) {
            case Lead:
                if (c == ' ') {
                    break;
                }
                if (sign) {
                    state = Signed;
                    break;
                }
                [[fallthrough]];
            case Signed:
                if (!digit) {
                    return false;
                }
                state = Whole;
                break;
            case Whole:
                if (c == '.') {
                    state = Point;
                } else if (c == 'e' || c == 'E') {
                    state = Exp;
                } else if (!digit) {
                    return false;
                }
                break;
            case Point:
                if (!digit) {
                    return false;
                }
                state = Fraction;
                break;
            case Fraction:
                if (c == 'e' || c == 'E') {
                    state = Exp;
                } else if (!digit) {
                    return false;
                }
                break;
            case Exp:
                if (sign) {
                    state = ExpSigned;
                    break;
                }
                [[fallthrough]];
            case ExpSigned:
                if (!digit) {
                    return false;
                }
                state = ExpDigits;
                break;
            case ExpDigits:
                if (!digit) {
                    return false;
                }
                break;
        }
    }
    return state == Whole || state == Fraction || state == ExpDigits;
}

locale_t CLocale() {
    static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return c;
}

// The decimal value: strtod of the recognised text, and 0 for no form or a value too
// large for a double. A value too small for one is what strtod makes of it, the nearest
// subnormal or zero.
double ReferenceReal(std::string_view text) {
    if (!RecogniseReal(text)) {
        return 0.0;
    }
    const std::string terminated(text);
    const double value = strtod_l(terminated.c_str(), nullptr, CLocale());
    return std::isinf(value) ? 0.0 : value;
}

std::string Exact(double value) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.17g", value);
    return buf;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> input(data, size);
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    const std::int32_t got = de4::TextToInt(text);
    const std::optional<std::int32_t> whole = WholeNumber(text);
    const std::int32_t want = whole.value_or(0);
    DE4_FUZZ_CHECK(
        got == want,
        "TextToInt gave " + std::to_string(got) + ", the rule gives " + std::to_string(want),
        input);

    const double real = de4::TextToReal(text);
    const double wantReal = ReferenceReal(text);
    DE4_FUZZ_CHECK(std::isfinite(real), "TextToReal gave a value that is not finite", input);
    DE4_FUZZ_CHECK(
        real == wantReal,
        "TextToReal gave " + Exact(real) + ", strtod of the form gives " + Exact(wantReal), input);

    // A whole number in range is a decimal number too, of the same value.
    if (whole) {
        DE4_FUZZ_CHECK(real == static_cast<double>(got),
                       "a whole number reads differently as a decimal number", input);
    }
    return 0;
}
