/*
 * Turns preprocessed effect text into an FxEffect model. The text is lexed once into tokens, then
 * a recursive-descent Parser walks them by index, filling structs, parameters, functions and
 * techniques and recording an FxDeclaration with source offsets for each top-level item. Parsing
 * stops at the first error: fail keeps only the first message and line, and every step returns
 * false so its callers unwind. Parameter names, the names of functions with bodies, and folded
 * constants are gathered as the parse moves forward, so a reference can only resolve to something
 * declared earlier in the text. parseEffectSource runs the preprocessor first and hands its output
 * to parseEffect.
 */
#include "platform/d3dx9/effect/fx_parser.h"

#include <cstring>
#include <unordered_set>

#include "platform/d3dx9/effect/fx_constant.h"
#include "platform/d3dx9/effect/fx_lexer.h"
#include "platform/d3dx9/effect/fx_states.h"
#include "platform/d3dx9/effect/fx_type_names.h"

namespace qxfx {

namespace {

// Holds all state for one parse. It is built for each call and driven once through run(), because
// pos_, error_ and the lookup sets are never reset and run() moves effect_ out.
class Parser {
public:
    // The effect keeps its own copy of the text because declaration spans, textOf and type text
    // all refer to byte offsets in effect_.source.
    Parser(std::string source, const FxParseLimits& limits) : limits_(limits) { effect_.source = std::move(source); }

    // A lexer error is returned with the lexer's line before any token is parsed. Otherwise the
    // result carries either the finished model or the first parse error.
    FxParseResult run()
    {
        FxParseResult result;
        FxLexResult lexed = lexEffect(effect_.source);
        if (!lexed.error.empty()) {
            result.error = FxError{lexed.errorLine, lexed.error};
            return result;
        }
        t_ = std::move(lexed.tokens);
        // Each iteration parses one top-level item. The loop ends at the End token or at the first
        // failure.
        while (!ok() || cur().kind != FxTokenKind::End) {
            if (!ok()) break;
            // The count is checked before each new item, and the parse stops with an error once
            // the model already holds more than maxDeclarations entries.
            if (effect_.declarations.size() > limits_.maxDeclarations) { fail(cur().line, "too many declarations"); break; }
            if (!topLevel()) break;
        }
        if (!ok()) {
            result.error = error_;
            return result;
        }
        result.ok = true;
        result.effect = std::move(effect_);
        return result;
    }

private:
    // A copy of the limits, so the caller's object need not outlive the parser.
    FxParseLimits limits_;
    FxEffect effect_;
    std::vector<FxToken> t_;
    // Index of the current token in t_. Every parse step reads and moves it; scanExpression looks
    // ahead from it without moving it.
    size_t pos_ = 0;
    // An empty message means no error has happened yet, and ok() tests exactly that.
    FxError error_;
    // Maps the name of each static or const parameter whose initializer folded to numbers to those
    // numbers. foldConstant is given this map, so later array sizes and values can use earlier
    // constants.
    FxConstants constants_;
    // Name lookups during the parse (the model's own are linear).
    std::unordered_set<std::string> parameterNames_;
    // Only a function that has a body can be named as a compile entry point, and compileCall
    // checks this set.
    std::unordered_set<std::string> functionsWithBody_;

    bool ok() const { return error_.message.empty(); }
    const FxToken& cur() const { return t_[pos_]; }
    // advance never moves past the End token, and at() clamps to the last token, so lookahead near
    // the end of input keeps returning that last token instead of reading out of range.
    const FxToken& at(size_t k) const { return t_[std::min(pos_ + k, t_.size() - 1)]; }
    void advance() { if (cur().kind != FxTokenKind::End) ++pos_; }
    bool accept(const char* p) { if (cur().is(p)) { advance(); return true; } return false; }

    // Keeps only the first failure, so the fail calls made while callers unwind leave it
    // unchanged. It always returns false, which lets callers write return fail(...).
    bool fail(int line, const std::string& message)
    {
        if (ok()) error_ = FxError{line, message};
        return false;
    }
    // Builds messages such as "expected '{' to open technique T, found 'x'", or adds the
    // end-of-file note when input ran out.
    bool failHere(const std::string& message)
    {
        if (cur().kind == FxTokenKind::End) return fail(cur().line, message + " (unexpected end of file)");
        return fail(cur().line, message + ", found '" + cur().text + "'");
    }
    bool expect(const char* p, const std::string& where)
    {
        if (accept(p)) return true;
        return failHere(std::string("expected '") + p + "' " + where);
    }
    bool identifier(std::string* name, const std::string& what)
    {
        if (cur().kind != FxTokenKind::Identifier) return failHere("expected " + what);
        *name = cur().text;
        advance();
        return true;
    }
    // Cuts the original source from the start of token b to the end of token e-1. The result
    // therefore keeps the spacing exactly as written between those tokens. It is empty when b >=
    // e.
    std::string textOf(size_t b, size_t e) const
    {
        if (b >= e) return std::string();
        return effect_.source.substr(t_[b].begin, t_[e - 1].end - t_[b].begin);
    }

    // Index just past an expression ending at a top-level ',' or ';' (or a
    // closing bracket that was not opened in it); unbalanced nesting fails.
    bool scanExpression(size_t* endIndex, bool stopAtComma)
    {
        // Parentheses, brackets and braces are counted together in one depth. pos_ is left
        // unchanged: the caller reads tokens [pos_, end) and then sets pos_ itself. For example,
        // with stopAtComma set, scanning `a[2], b;` from a stops at the comma at depth 0.
        int depth = 0;
        size_t i = pos_;
        for (; t_[i].kind != FxTokenKind::End; ++i) {
            const FxToken& k = t_[i];
            if (k.is("(") || k.is("[") || k.is("{")) {
                if (++depth > limits_.maxNesting) return fail(k.line, "expression nested too deeply");
            } else if (k.is(")") || k.is("]") || k.is("}")) {
                if (depth == 0) break;
                --depth;
            } else if (depth == 0 && (k.is(";") || (stopAtComma && k.is(",")))) {
                break;
            }
        }
        // Reaching End means no terminator appeared at depth 0. The error is reported at the line
        // where the expression began.
        if (t_[i].kind == FxTokenKind::End) return fail(t_[pos_].line, "unterminated expression (unexpected end of file)");
        *endIndex = i;
        return true;
    }

    // Chooses the parse by the first tokens: a lone ';', the technique keyword in any case or
    // technique9, `struct Name {`, typedef, or otherwise a variable or function declaration.
    bool topLevel()
    {
        if (accept(";")) return true;
        if (cur().kind == FxTokenKind::Identifier && (equalsNoCase(cur().text, "technique") || cur().text == "technique9")) {
            return technique();
        }
        // Only `struct Name {` defines a struct. Any other use of struct goes to declaration,
        // where type() rejects it.
        if (cur().isWord("struct") && at(1).kind == FxTokenKind::Identifier && at(2).is("{")) return structDeclaration();
        if (cur().isWord("typedef")) {
            // The typedef is skipped up to its ';' and kept only as a declaration span. Its name
            // is not added to the known types, so type() will not accept it later.
            FxDeclaration d;
            d.kind = FxDeclaration::Kind::Typedef;
            d.begin = cur().begin;
            d.line = cur().line;
            while (!cur().is(";")) {
                if (cur().kind == FxTokenKind::End) return failHere("expected ';' after typedef");
                advance();
            }
            d.end = cur().end;
            advance();
            effect_.declarations.push_back(d);
            return true;
        }
        return declaration();
    }

    // Flags gathered from the keywords in front of a type. Only some of them are read by each
    // caller.
    struct Modifiers {
        bool isStatic = false, isConst = false, isUniform = false, isShared = false, rowMajor = false, columnMajor = false;
        bool in = false, out = false;
    };

    // Consumes a run of modifier keywords in any order, and repeats are allowed. Words in the last
    // group are consumed with no effect. It stops at the first other token and never fails.
    void modifiers(Modifiers* m)
    {
        for (;;) {
            const FxToken& k = cur();
            if (k.isWord("static")) m->isStatic = true;
            else if (k.isWord("const")) m->isConst = true;
            else if (k.isWord("uniform")) m->isUniform = true;
            else if (k.isWord("shared")) m->isShared = true;
            else if (k.isWord("row_major")) m->rowMajor = true;
            else if (k.isWord("column_major")) m->columnMajor = true;
            else if (k.isWord("in")) m->in = true;
            else if (k.isWord("out")) m->out = true;
            else if (k.isWord("inout")) m->in = m->out = true;
            else if (k.isWord("extern") || k.isWord("volatile") || k.isWord("inline") || k.isWord("precise") ||
                     k.isWord("linear") || k.isWord("centroid") || k.isWord("nointerpolation") || k.isWord("noperspective")) {
            } else {
                return;
            }
            advance();
        }
    }

    // Reads one type: vector<T,N>, matrix<T,R,C>, a built-in name, or a struct declared earlier in
    // the text.
    bool type(const Modifiers& m, FxType* out)
    {
        if (cur().kind != FxTokenKind::Identifier) return failHere("expected a type");
        FxType t;
        const size_t wordStart = pos_;
        const std::string word = cur().text;
        if (word == "struct") return failHere("anonymous structs are not supported");
        // The template form is taken only when '<' follows. A plain vector or matrix word goes to
        // builtinType instead.
        if ((word == "vector" || word == "matrix") && at(1).is("<")) {
            advance();
            advance();
            std::string base;
            if (!identifier(&base, "a scalar type")) return false;
            if (!builtinType(base, &t) || t.typeClass != FxTypeClass::Scalar) return fail(cur().line, "bad element type '" + base + "'");
            // Sizes default to 1. For example, matrix<float,3,4> gives rows 3 and columns 4, and
            // vector<float,3> gives columns 3.
            int dims[2] = {1, 1};
            int count = word == "vector" ? 1 : 2;
            for (int i = 0; i < count; ++i) {
                if (!expect(",", "in " + word + "<>")) return false;
                double v = 0;
                // The size must be a number token that parses to a value from 1 to 4. The cast
                // below drops any fraction.
                if (cur().kind != FxTokenKind::Number || !parseNumberLiteral(cur().text, &v) || v < 1 || v > 4) return failHere("expected a size 1-4");
                dims[i] = static_cast<int>(v);
                advance();
            }
            if (!expect(">", "after " + word + "<>")) return false;
            if (word == "vector") { t.typeClass = FxTypeClass::Vector; t.columns = dims[0]; }
            else { t.typeClass = FxTypeClass::MatrixColumns; t.rows = dims[0]; t.columns = dims[1]; }
        } else if (builtinType(word, &t)) {
            advance();
        } else {
            int s = -1;
            // A linear search through the structs parsed so far. If several have the same name,
            // the last one wins.
            for (size_t i = 0; i < effect_.structs.size(); ++i) if (effect_.structs[i].name == word) s = static_cast<int>(i);
            if (s < 0) return failHere("unknown type");
            t.base = FxBaseType::Struct;
            t.typeClass = FxTypeClass::Struct;
            t.structIndex = s;
            advance();
        }
        // row_major changes a matrix to MatrixRows. column_major, or no modifier, leaves the
        // default MatrixColumns.
        if (t.typeClass == FxTypeClass::MatrixColumns && m.rowMajor) t.typeClass = FxTypeClass::MatrixRows;
        // The text is the layout keyword, if there is one, followed by the type exactly as written
        // in the source.
        t.text = std::string(m.rowMajor ? "row_major " : m.columnMajor ? "column_major " : "") + textOf(wordStart, pos_);
        *out = t;
        return true;
    }

    // Each [n] multiplies the element count, so `a[2][3]` gives 6 elements. The limit applies to
    // the running product.
    bool arraySize(FxType* t)
    {
        while (cur().is("[")) {
            advance();
            size_t end = 0;
            if (!scanExpression(&end, false)) return false;
            if (!t_[end].is("]")) return failHere("expected ']'");
            std::vector<double> v;
            // Each size must fold to exactly one number, using only the constants known at this
            // point.
            if (!foldConstant(t_, pos_, end, constants_, &v) || v.size() != 1) return fail(cur().line, "array size is not a constant");
            double limit = limits_.maxArrayElements;
            // An elements value of 0 means the type is not yet an array, so it is treated as 1.
            double total = v[0] * (t->elements ? t->elements : 1);
            if (v[0] < 1 || total > limit) return fail(cur().line, "array size " + textOf(pos_, end) + " out of range (1 to " + std::to_string(limits_.maxArrayElements) + ")");
            t->elements = static_cast<int>(total);
            // Skips past the closing ']' that was checked above.
            pos_ = end + 1;
        }
        return true;
    }

    // Called only after topLevel has seen `struct`, an identifier and '{', so the first three
    // tokens are skipped without checks.
    bool structDeclaration()
    {
        FxDeclaration d;
        d.kind = FxDeclaration::Kind::Struct;
        d.begin = cur().begin;
        d.line = cur().line;
        advance();
        FxStruct s;
        s.name = cur().text;
        s.line = cur().line;
        advance();
        advance();  // {
        while (!accept("}")) {
            if (cur().kind == FxTokenKind::End) return fail(s.line, "unterminated struct " + s.name);
            Modifiers m;
            modifiers(&m);
            FxType memberType;
            if (!type(m, &memberType)) return false;
            // Several members can share one declared type, as in `float a, b[2] : S;`. Each name
            // gets its own array size and semantic.
            do {
                FxStructMember member;
                member.type = memberType;
                if (!identifier(&member.name, "a member name")) return false;
                if (!arraySize(&member.type)) return false;
                if (accept(":") && !identifier(&member.semantic, "a semantic")) return false;
                s.members.push_back(member);
            } while (accept(","));
            if (!expect(";", "after a member of struct " + s.name)) return false;
        }
        // A ';' is required after the closing brace.
        if (!expect(";", "after struct " + s.name)) return false;
        d.end = t_[pos_ - 1].end;
        d.index = static_cast<int>(effect_.structs.size());
        effect_.structs.push_back(std::move(s));
        effect_.declarations.push_back(d);
        return true;
    }

    // Reads modifiers, a type and a name. A following '(' makes it a function; otherwise it is one
    // or more variables.
    bool declaration()
    {
        FxDeclaration d;
        d.begin = cur().begin;
        d.line = cur().line;
        Modifiers m;
        modifiers(&m);
        FxType baseType;
        if (!type(m, &baseType)) return false;
        std::string name;
        if (!identifier(&name, "a name")) return false;
        if (cur().is("(")) return function(d, baseType, name);
        // Static variables record a span but add no parameters; only their constants may be kept.
        // For parameters, d.index is the first index used and d.count is how many were added.
        d.kind = m.isStatic ? FxDeclaration::Kind::Static : FxDeclaration::Kind::Parameter;
        d.index = static_cast<int>(effect_.parameters.size());
        d.count = 0;
        for (;;) {
            FxParameter p;
            p.name = name;
            p.type = baseType;
            // The line of the name token just consumed.
            p.line = t_[pos_ - 1].line;
            p.isShared = m.isShared;
            p.isConst = m.isConst;
            p.isUniform = m.isUniform;
            if (!arraySize(&p.type)) return false;
            // Register and semantic clauses may repeat, and the last one of each kind wins.
            while (accept(":")) {
                if (cur().isWord("register")) {
                    advance();
                    if (!expect("(", "after register")) return false;
                    std::string reg;
                    if (!identifier(&reg, "a register")) return false;
                    // The register text is split into its first letter, lowercased, and the number
                    // after it. For example, C12 gives kind 'c' and index 12. The second character
                    // must be a digit.
                    if (reg.size() < 2 || !std::isdigit(static_cast<unsigned char>(reg[1]))) return fail(p.line, "bad register '" + reg + "'");
                    p.registerKind = static_cast<char>(std::tolower(static_cast<unsigned char>(reg[0])));
                    p.registerIndex = std::atoi(reg.c_str() + 1);
                    if (!expect(")", "after register")) return false;
                } else if (!identifier(&p.semantic, "a semantic")) {
                    return false;
                }
            }
            if (cur().is("<") && !annotations(&p.annotations)) return false;
            if (accept("=") && !initializer(&p)) return false;
            // Only initializers that folded to numbers are remembered. They must belong to a
            // static or const declaration.
            if (m.isStatic || m.isConst) {
                if (p.initial.kind == FxValue::Kind::Numbers) constants_[p.name] = p.initial.numbers;
            }
            if (!m.isStatic) {
                // The name set covers every non-static declaration, so a second use of a name
                // fails even in a later statement.
                if (!parameterNames_.insert(p.name).second) return fail(p.line, "parameter '" + p.name + "' declared twice");
                effect_.parameters.push_back(std::move(p));
                ++d.count;
            }
            if (accept(";")) break;
            // In a list such as `float a = 1, b;`, every name shares the base type and modifiers
            // but gets its own array size, semantics and initializer.
            if (!expect(",", "after the declaration of '" + name + "'")) return false;
            if (!identifier(&name, "a name")) return false;
        }
        d.end = t_[pos_ - 1].end;
        effect_.declarations.push_back(d);
        return true;
    }

    // d is taken by value and completed here, then pushed as this function's declaration.
    bool function(FxDeclaration d, const FxType& returnType, const std::string& name)
    {
        FxFunction f;
        f.name = name;
        f.returnType = returnType;
        f.line = d.line;
        advance();  // (
        // `(void)` is read as an empty parameter list.
        if (cur().isWord("void") && at(1).is(")")) advance();
        while (!accept(")")) {
            FxFunctionParameter p;
            Modifiers m;
            modifiers(&m);
            FxType t;
            if (!type(m, &t)) return false;
            p.type = t;
            p.isUniform = m.isUniform;
            p.isOut = m.out;
            // A parameter with neither in nor out counts as input, and inout sets both.
            p.isIn = m.in || !m.out;
            if (!identifier(&p.name, "a parameter name")) return false;
            if (!arraySize(&p.type)) return false;
            if (accept(":") && !identifier(&p.semantic, "a semantic")) return false;
            // The extent of a default value is checked, but the value itself is not stored.
            if (accept("=")) {  // a default value
                size_t end = 0;
                if (!scanExpression(&end, true)) return false;
                pos_ = end;
            }
            f.parameters.push_back(p);
            // When ')' follows, the loop condition consumes it, so no comma is expected.
            if (cur().is(")")) continue;
            if (!expect(",", "between parameters of " + name)) return false;
        }
        if (accept(":") && !identifier(&f.returnSemantic, "a semantic")) return false;
        // A ';' after the signature makes a prototype. A prototype has no body and is not added to
        // functionsWithBody_.
        if (accept(";")) {
            d.end = t_[pos_ - 1].end;
        } else {
            if (!cur().is("{")) return failHere("expected the body of function " + name);
            // The body goes to the shader compiler as text; its nesting is
            // bounded here so that no recursive parser meets a deep one.
            int depth = 0, brackets = 0;
            // The scan starts on the '{', so depth becomes 1 at once. It stops on the '}' that
            // brings depth back to 0. Body tokens are only counted and are never parsed.
            for (;;) {
                const FxToken& k = cur();
                if (k.kind == FxTokenKind::End) return fail(f.line, "unterminated body of function " + name);
                if (k.is("{")) ++depth;
                if (k.is("}") && --depth == 0) break;
                if (k.is("(") || k.is("[")) ++brackets;
                if (k.is(")") || k.is("]")) --brackets;
                // Braces and brackets add up in one limit. For example, `{ f((x)); }` reaches
                // brace depth 1 plus bracket depth 2, which is 3.
                if (depth + brackets > limits_.maxCodeNesting) return fail(k.line, "function " + name + " nested too deeply");
                advance();
            }
            // The declaration span ends at the closing brace.
            d.end = cur().end;
            advance();
            f.hasBody = true;
            functionsWithBody_.insert(f.name);
        }
        d.kind = FxDeclaration::Kind::Function;
        d.index = static_cast<int>(effect_.functions.size());
        effect_.functions.push_back(std::move(f));
        effect_.declarations.push_back(d);
        return true;
    }

    // A value up to a top-level ',' or ';' (or '}' ending a list).
    bool value(FxValue* v, bool stopAtComma)
    {
        size_t end = 0;
        if (!scanExpression(&end, stopAtComma)) return false;
        // An empty value, such as `= ;`, is rejected.
        if (end == pos_) return failHere("expected a value");
        // A single string token becomes a String value with its surrounding quote characters
        // removed.
        if (end == pos_ + 1 && cur().kind == FxTokenKind::String) {
            v->kind = FxValue::Kind::String;
            v->text = cur().text.substr(1, cur().text.size() - 2);
        } else if (foldConstant(t_, pos_, end, constants_, &v->numbers)) {
            v->kind = FxValue::Kind::Numbers;
        } else {
            v->kind = FxValue::Kind::Expression;
            v->numbers.clear();
            v->text = textOf(pos_, end);
        }
        pos_ = end;
        return true;
    }

    // Parses `compile profile entry(args)`. pixel and vertex select which profile families are
    // accepted. Each argument is kept as source text.
    bool compileCall(FxCompileCall* c, bool pixel, bool vertex)
    {
        c->line = cur().line;
        advance();  // compile
        if (!identifier(&c->profile, "a shader profile")) return false;
        bool known = (vertex && isVertexProfile(c->profile)) || (pixel && isPixelProfile(c->profile));
        if (!known) return fail(c->line, "unknown or unsupported shader profile '" + c->profile + "'");
        if (!identifier(&c->entry, "an entry point")) return false;
        // The entry point must be a function with a body that appears earlier in the text.
        if (!functionsWithBody_.count(c->entry)) return fail(c->line, "compile: no function named '" + c->entry + "'");
        if (!expect("(", "after the entry point")) return false;
        while (!accept(")")) {
            size_t end = 0;
            if (!scanExpression(&end, true)) return false;
            // An empty argument, such as the gap in `f(,)`, is rejected.
            if (end == pos_) return failHere("expected an argument");
            c->arguments.push_back(textOf(pos_, end));
            pos_ = end;
            if (cur().is(")")) continue;
            if (!expect(",", "between arguments")) return false;
        }
        return true;
    }

    // The initializer form depends on the type: a sampler_state block for samplers, compile
    // expressions for shader types, and otherwise a general value.
    bool initializer(FxParameter* p)
    {
        if (p->type.isSampler() && cur().isWord("sampler_state")) {
            advance();
            p->hasSamplerState = true;
            return stateBlock(&p->samplerStates, true, "sampler_state of " + p->name);
        }
        if (p->type.isShader()) {
            // A pixel shader parameter accepts only pixel profiles. Any other shader type accepts
            // only vertex profiles.
            bool pixel = p->type.base == FxBaseType::PixelShader;
            auto one = [&]() {
                if (cur().isWord("asm")) return failHere("assembly shaders are not supported");
                // NULL adds a default FxCompileCall, so the list still holds one entry for that
                // position.
                if (cur().isWord("NULL") || cur().isWord("null")) { advance(); p->shaders.emplace_back(); return true; }
                if (!cur().isWord("compile")) return failHere("expected a compile expression");
                FxCompileCall c;
                if (!compileCall(&c, pixel, !pixel)) return false;
                p->shaders.push_back(c);
                return true;
            };
            // A braced list holds several compile or NULL entries separated by commas.
            if (accept("{")) {
                while (!accept("}")) {
                    if (!one()) return false;
                    if (cur().is("}")) continue;
                    if (!expect(",", "between shaders")) return false;
                }
                return true;
            }
            return one();
        }
        return value(&p->initial, true);
    }

    // Parses `< type name = value; ... >`. Each annotation may have modifiers and an array size,
    // and the block may be empty.
    bool annotations(std::vector<FxAnnotation>* out)
    {
        int line = cur().line;
        advance();  // <
        while (!accept(">")) {
            if (cur().kind == FxTokenKind::End) return fail(line, "unterminated annotation block");
            FxAnnotation a;
            Modifiers m;
            modifiers(&m);
            if (!type(m, &a.type)) return false;
            if (!identifier(&a.name, "an annotation name")) return false;
            if (!arraySize(&a.type)) return false;
            if (!expect("=", "after annotation " + a.name)) return false;
            // stopAtComma is false, so the value ends only at ';' and a top-level comma stays part
            // of it.
            if (!value(&a.value, false)) return false;
            if (!expect(";", "after annotation " + a.name)) return false;
            out->push_back(std::move(a));
        }
        return true;
    }

    // Both the technique name and its annotations are optional. The body may hold only passes and
    // stray semicolons.
    bool technique()
    {
        FxDeclaration d;
        d.kind = FxDeclaration::Kind::Technique;
        d.begin = cur().begin;
        d.line = cur().line;
        FxTechnique tech;
        tech.line = cur().line;
        advance();
        if (cur().kind == FxTokenKind::Identifier) { tech.name = cur().text; advance(); }
        if (cur().is("<") && !annotations(&tech.annotations)) return false;
        if (!expect("{", "to open technique " + tech.name)) return false;
        while (!accept("}")) {
            if (cur().kind == FxTokenKind::End) return fail(tech.line, "unterminated technique " + tech.name);
            if (accept(";")) continue;
            if (!cur().isWord("pass")) return failHere("expected 'pass' in technique " + tech.name);
            FxPass pass;
            pass.line = cur().line;
            advance();
            if (cur().kind == FxTokenKind::Identifier) { pass.name = cur().text; advance(); }
            if (cur().is("<") && !annotations(&pass.annotations)) return false;
            if (!stateBlock(&pass.states, false, "pass " + pass.name)) return false;
            tech.passes.push_back(std::move(pass));
        }
        // An optional ';' may follow the technique's closing brace.
        accept(";");
        d.end = t_[pos_ - 1].end;
        d.index = static_cast<int>(effect_.techniques.size());
        effect_.techniques.push_back(std::move(tech));
        effect_.declarations.push_back(d);
        return true;
    }

    // sampler chooses which table resolves state names. The stored name is the one returned by
    // that lookup, not the text as written.
    bool stateBlock(std::vector<FxStateAssignment>* out, bool sampler, const std::string& where)
    {
        int line = cur().line;
        if (!expect("{", "to open " + where)) return false;
        while (!accept("}")) {
            if (cur().kind == FxTokenKind::End) return fail(line, "unterminated " + where);
            FxStateAssignment s;
            s.line = cur().line;
            std::string name;
            if (!identifier(&name, "a state name")) return false;
            const char* canonical = sampler ? findSamplerState(name) : findPassState(name);
            if (!canonical) return fail(s.line, "unknown state '" + name + "' in " + where);
            s.name = canonical;
            // An index such as `[3]` must be a number from 0 to 255.
            if (accept("[")) {
                double v = 0;
                if (cur().kind != FxTokenKind::Number || !parseNumberLiteral(cur().text, &v) || v < 0 || v > 255) {
                    return failHere("expected a state index 0-255");
                }
                s.index = static_cast<int>(v);
                advance();
                if (!expect("]", "after the state index")) return false;
            }
            if (!expect("=", "after state " + name)) return false;
            if (!stateValue(&s)) return false;
            if (!expect(";", "after state " + name)) return false;
            out->push_back(std::move(s));
        }
        return true;
    }

    // Sorts the value into one kind, tried in order: compile expression, explicit `<param>`
    // reference, bare parameter reference, NULL, string, lone word, folded numbers, and finally a
    // general expression.
    bool stateValue(FxStateAssignment* s)
    {
        bool vs = s->name == std::string("VertexShader"), ps = s->name == std::string("PixelShader");
        if (cur().isWord("compile")) {
            // A compile expression is allowed only for the VertexShader and PixelShader states,
            // and each one accepts only its own profile family.
            if (!vs && !ps) return failHere("a compile expression only fits VertexShader or PixelShader");
            s->kind = FxStateAssignment::Kind::Compile;
            return compileCall(&s->compile, ps, vs);
        }
        if (cur().isWord("asm")) return failHere("assembly shaders are not supported");
        // The `<name>` or `<name[i]>` form must name a parameter that has already been declared.
        // The index is kept as source text.
        if (cur().is("<")) {
            advance();
            if (!identifier(&s->parameter, "a parameter name")) return false;
            if (!parameterNames_.count(s->parameter)) return fail(s->line, "'" + s->parameter + "' is not a parameter");
            s->kind = FxStateAssignment::Kind::Parameter;
            s->text = s->parameter;
            if (accept("[")) {
                size_t end = 0;
                if (!scanExpression(&end, false)) return false;
                if (!t_[end].is("]")) return failHere("expected ']'");
                s->parameterIndex = textOf(pos_, end);
                pos_ = end + 1;
            }
            return expect(">", "after the parameter name");
        }
        size_t end = 0;
        if (!scanExpression(&end, false)) return false;
        if (end == pos_) return failHere("expected a state value");
        s->text = textOf(pos_, end);
        // Strip one pair of enclosing parentheses to see a parameter reference.
        size_t b = pos_, e = end;
        // For example, `(Tex)` is looked at as `Tex`. Only one outer pair is removed.
        if (t_[b].is("(") && t_[e - 1].is(")")) { ++b; --e; }
        const FxToken& first = t_[b];
        // Matches a known parameter on its own, or followed by an index, as in `Shaders[i]`, which
        // gives parameterIndex "i".
        if (e - b >= 1 && first.kind == FxTokenKind::Identifier && parameterNames_.count(first.text) &&
            (e - b == 1 || (t_[b + 1].is("[") && t_[e - 1].is("]")))) {
            s->kind = FxStateAssignment::Kind::Parameter;
            s->parameter = first.text;
            if (e - b > 1) s->parameterIndex = textOf(b + 2, e - 1);
        } else if (end == pos_ + 1 && (cur().isWord("NULL") || cur().isWord("null"))) {
            s->kind = FxStateAssignment::Kind::Null;
        } else if (end == pos_ + 1 && cur().kind == FxTokenKind::String) {
            s->kind = FxStateAssignment::Kind::String;
            s->text = cur().text.substr(1, cur().text.size() - 2);
        } else if (end == pos_ + 1 && cur().kind == FxTokenKind::Identifier && !(cur().text == "true" || cur().text == "false")) {
            s->kind = FxStateAssignment::Kind::Word;
        } else if (foldConstant(t_, pos_, end, constants_, &s->numbers)) {
            s->kind = FxStateAssignment::Kind::Numbers;
        } else {
            // The full source text has already been stored in s->text above.
            s->kind = FxStateAssignment::Kind::Expression;
        }
        pos_ = end;
        return true;
    }
};

}  // namespace

// Parses text that has already been preprocessed, applying the given limits.
FxParseResult parseEffect(std::string preprocessed, const FxParseLimits& limits)
{
    return Parser(std::move(preprocessed), limits).run();
}

// If preprocessing fails, its error is returned with ok left false, and the parser never runs.
FxParseResult parseEffectSource(std::string_view source, const std::vector<FxMacro>& macros, const FxParseLimits& limits)
{
    FxPreprocessResult pre = preprocessEffect(source, macros);
    if (!pre.ok) {
        FxParseResult r;
        r.error = pre.error;
        return r;
    }
    return parseEffect(std::move(pre.text), limits);
}

}  // namespace qxfx
