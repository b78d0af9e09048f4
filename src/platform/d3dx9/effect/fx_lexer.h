#pragma once
// Tokens of the effect language (and of preprocessor lines). Comments and
// whitespace are skipped; each token keeps its byte range in the source so
// that function bodies can be carried over as text.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace qxfx {

enum class FxTokenKind { Identifier, Number, String, Punct, End };

struct FxToken {
    FxTokenKind kind = FxTokenKind::End;
    std::string text;
    int line = 1;
    size_t begin = 0;  // byte offsets into the lexed text
    size_t end = 0;
    bool spaceBefore = false;  // whitespace or a comment precedes it

    bool is(std::string_view punct) const { return kind == FxTokenKind::Punct && text == punct; }
    bool isWord(std::string_view word) const { return kind == FxTokenKind::Identifier && text == word; }
};

struct FxLexResult {
    std::vector<FxToken> tokens;  // always ends with an End token
    std::string error;            // empty on success
    int errorLine = 0;
};

// Splits text into tokens, starting at line firstLine. An unterminated
// string or block comment is an error.
FxLexResult lexEffect(std::string_view text, int firstLine = 1);

// Case-insensitive ASCII comparison (effect state names ignore case).
bool equalsNoCase(std::string_view a, std::string_view b);

}  // namespace qxfx
