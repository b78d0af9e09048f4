#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Reads whitespace-separated tokens from an in-memory text in the manner of a
// C++ input stream in the "C" locale: numbers are read from the next
// non-blank character for as long as they form a number, words up to the next
// blank. The first failed read sets the failed state, and every later read
// fails too, so a caller may check once after a run of reads.
class TokenReader {
public:
    // Longest word and longest line remainder, in characters.
    static constexpr std::size_t maxWordLength = 1023;
    static constexpr std::size_t maxLineLength = 1023;

    explicit TokenReader(std::string_view text) : text_(text) {}

    bool readInt(int& value);
    bool readFloat(float& value);

    // A word of at most maxWordLength characters; a longer run of non-blank
    // characters is split, its rest left for the next read.
    bool readWord(std::string& word);

    // The rest of the current line up to the line feed (which is consumed and
    // not stored). Fails at the end of the text with nothing left, and when
    // the line holds more than maxLineLength characters.
    bool readRestOfLine(std::string& line);

    bool failed() const { return failed_; }
    bool atEnd() const { return pos_ >= text_.size(); }

private:
    void skipBlanks();
    bool fail();

    std::string_view text_;
    std::size_t pos_ = 0;
    bool failed_ = false;
};
