/*
 * Reads blank-separated integers, floats and words, and the rest of a line, from a string view,
 * advancing a position. The first failed read sets a flag that stays set, and every later read
 * then returns false at once, so callers can chain reads and test once. A failing read leaves the
 * value untouched, though blanks it skipped stay skipped.
 */
#include "timeline/token_reader.h"

#include <charconv>
#include <system_error>

namespace {

bool isBlank(char c)
{
    // The same six characters that isspace accepts in the C locale.
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Length of the run of digits starting at pos.
std::size_t digitsAt(std::string_view text, std::size_t pos)
{
    std::size_t n = 0;
    while (pos + n < text.size() && isDigit(text[pos + n]))
        ++n;
    return n;
}

} // namespace

void TokenReader::skipBlanks()
{
    while (pos_ < text_.size() && isBlank(text_[pos_]))
        ++pos_;
}

bool TokenReader::fail()
{
    failed_ = true;
    return false;
}

bool TokenReader::readInt(int& value)
{
    if (failed_)
        return false;
    skipBlanks();
    std::size_t p = pos_;
    bool negative = false;
    if (p < text_.size() && (text_[p] == '+' || text_[p] == '-')) {
        negative = text_[p] == '-';
        ++p;
    }
    const std::size_t digits = digitsAt(text_, p);
    if (digits == 0)
        return fail();
    // The magnitude may reach 2147483648 so that "-2147483648" reads; "2147483648" without a sign
    // is rejected at the next test.
    long long magnitude = 0;
    for (std::size_t i = 0; i < digits; ++i) {
        magnitude = magnitude * 10 + (text_[p + i] - '0');
        // Testing after every digit keeps the long long from overflowing on a long run of digits.
        if (magnitude > 2147483648LL)
            return fail();
    }
    const long long signedValue = negative ? -magnitude : magnitude;
    if (signedValue > 2147483647LL)
        return fail();
    value = static_cast<int>(signedValue);
    pos_ = p + digits;
    return true;
}

bool TokenReader::readFloat(float& value)
{
    if (failed_)
        return false;
    skipBlanks();
    // Find the extent of a decimal number: sign, digits, fraction, exponent.
    const std::size_t begin = pos_;
    std::size_t p = begin;
    bool negative = false;
    if (p < text_.size() && (text_[p] == '+' || text_[p] == '-')) {
        negative = text_[p] == '-';
        ++p;
    }
    // The sign is handled here because from_chars does not accept a leading '+'.
    const std::size_t numberStart = p;
    std::size_t mantissaDigits = digitsAt(text_, p);
    p += mantissaDigits;
    if (p < text_.size() && text_[p] == '.') {
        ++p;
        const std::size_t fraction = digitsAt(text_, p);
        mantissaDigits += fraction;
        p += fraction;
    }
    // ".5" and "5." read; "." or a sign alone fails.
    if (mantissaDigits == 0)
        return fail();
    if (p < text_.size() && (text_[p] == 'e' || text_[p] == 'E')) {
        std::size_t q = p + 1;
        if (q < text_.size() && (text_[q] == '+' || text_[q] == '-'))
            ++q;
        const std::size_t exponentDigits = digitsAt(text_, q);
        // The exponent is taken only when digits follow: "2e" reads 2 and leaves "e" for the next
        // read.
        if (exponentDigits > 0)
            p = q + exponentDigits;
    }
    float parsed = 0.0f;
    const auto result = std::from_chars(text_.data() + numberStart, text_.data() + p, parsed);
    // A value out of float range, such as "1e50", makes from_chars report an error and the read
    // fails.
    if (result.ec != std::errc() || result.ptr != text_.data() + p)
        return fail();
    value = negative ? -parsed : parsed;
    pos_ = p;
    return true;
}

bool TokenReader::readWord(std::string& word)
{
    if (failed_)
        return false;
    skipBlanks();
    std::size_t p = pos_;
    // A run longer than maxWordLength is cut there, and its remainder becomes the next word.
    while (p < text_.size() && !isBlank(text_[p]) && p - pos_ < maxWordLength)
        ++p;
    if (p == pos_)
        return fail();
    word.assign(text_.substr(pos_, p - pos_));
    pos_ = p;
    return true;
}

bool TokenReader::readRestOfLine(std::string& line)
{
    if (failed_)
        return false;
    // At the end of the text this fails, but an empty line before a line feed reads as "".
    if (pos_ >= text_.size())
        return fail();
    const std::size_t lineFeed = text_.find('\n', pos_);
    const std::size_t stop = lineFeed == std::string_view::npos ? text_.size() : lineFeed;
    if (stop - pos_ > maxLineLength)
        return fail();
    line.assign(text_.substr(pos_, stop - pos_));
    // The position moves past the line feed, onto the next line.
    pos_ = lineFeed == std::string_view::npos ? text_.size() : lineFeed + 1;
    return true;
}
