// A small JSON reader for the tests: objects, arrays, strings (with \" \\ \n
// and \uXXXX below 0x80), numbers, true, false, null. Raises
// std::runtime_error with the offset on malformed text or trailing bytes.
#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace minijson {

// Turns JSON text into a tree of TValue nodes that tests read through typed accessors. Parse runs
// a TParser once over the text. Its Value method looks at the next character, picks a form and
// calls itself for nested elements. The parsing methods share one cursor, P, which moves forward
// and also supplies the offset in error messages. Strings are copied out of the input, so the
// finished tree does not depend on the text staying alive.
struct TValue;
using TObject = std::map<std::string, TValue>;
using TArray = std::vector<TValue>;

struct TValue {
    // Containers sit behind shared_ptr because a TValue cannot hold itself by value; copying a
    // node therefore shares its array or object. A default-constructed node is null, the first
    // alternative. The accessors below raise std::bad_variant_access when the node holds another
    // kind.
    std::variant<std::nullptr_t, bool, double, std::string, std::shared_ptr<TArray>, std::shared_ptr<TObject>> V;

    [[nodiscard]] bool IsNull() const { return std::holds_alternative<std::nullptr_t>(V); }
    [[nodiscard]] bool Bool() const { return std::get<bool>(V); }
    [[nodiscard]] double Number() const { return std::get<double>(V); }
    // Drops the fraction toward zero, so 2.9 reads as 2.
    [[nodiscard]] int Int() const { return static_cast<int>(std::get<double>(V)); }
    [[nodiscard]] const std::string& Str() const { return std::get<std::string>(V); }
    [[nodiscard]] const TArray& Array() const { return *std::get<std::shared_ptr<TArray>>(V); }
    [[nodiscard]] const TObject& Object() const { return *std::get<std::shared_ptr<TObject>>(V); }
    // Member of an object; raises std::out_of_range when missing.
    [[nodiscard]] const TValue& operator[](const std::string& Key) const { return Object().at(Key); }
};

class TParser {
public:
    explicit TParser(std::string_view Text)
        : S(Text)
    {
    }

    TValue ParseDocument()
    {
        TValue v = Value();
        Blanks();
        if (P != S.size())
            Fail("trailing text");
        return v;
    }

private:
    [[noreturn]] void Fail(const char* What) const
    {
        throw std::runtime_error(std::string("JSON: ") + What + " at offset " + std::to_string(P));
    }
    void Blanks()
    {
        while (P < S.size() && (S[P] == ' ' || S[P] == '\n' || S[P] == '\r' || S[P] == '\t'))
            ++P;
    }
    // Skips blanks first, and leaves them skipped even when c is not found and the result is
    // false.
    bool Take(char c)
    {
        Blanks();
        if (P < S.size() && S[P] == c) {
            ++P;
            return true;
        }
        return false;
    }
    void Expect(char c)
    {
        if (!Take(c))
            Fail("unexpected character");
    }
    // Matches a prefix without checking what follows: for "truex" it consumes "true", and the
    // caller then fails on the "x". P must not be past the end, or substr throws.
    bool Word(std::string_view w)
    {
        if (S.substr(P, w.size()) != w)
            return false;
        P += w.size();
        return true;
    }

    std::string String()
    {
        Expect('"');
        std::string out;
        while (P < S.size() && S[P] != '"') {
            char c = S[P++];
            // The cast keeps bytes from 0x80 up, such as UTF-8 sequences, from comparing as
            // negative where char is signed; they are copied unchanged.
            if (static_cast<unsigned char>(c) < 0x20)
                Fail("control character in string");
            if (c == '\\') {
                if (P >= S.size())
                    Fail("open escape");
                c = S[P++];
                switch (c) {
                case '"':
                case '\\':
                case '/':
                    out += c;
                    break;
                case 'n':
                    out += '\n';
                    break;
                case 'u': {
                    const unsigned code = static_cast<unsigned>(std::stoul(std::string(S.substr(P, 4)), nullptr, 16));
                    if (code >= 0x80)
                        Fail("\\u escape beyond ASCII");
                    out += static_cast<char>(code);
                    P += 4;
                    break;
                }
                default:
                    Fail("unknown escape");
                }
            } else {
                out += c;
            }
        }
        if (P >= S.size())
            Fail("open string");
        // The loop stops on the closing quote without consuming it.
        ++P;
        return out;
    }

    TValue Value()
    {
        Blanks();
        if (P >= S.size())
            Fail("missing value");
        const char c = S[P];
        if (c == '{') {
            ++P;
            auto object = std::make_shared<TObject>();
            if (!Take('}')) {
                do {
                    Blanks();
                    std::string key = String();
                    Expect(':');
                    // std::move is just a cast here, so Value() runs before the key is moved into
                    // the map. A repeated key is thus reported at the offset after its second
                    // value.
                    if (!object->emplace(std::move(key), Value()).second)
                        Fail("duplicate key");
                } while (Take(','));
                Expect('}');
            }
            return { object };
        }
        if (c == '[') {
            ++P;
            auto array = std::make_shared<TArray>();
            if (!Take(']')) {
                // A comma demands another element, so "[1,]" fails when Value meets the bracket.
                do
                    array->push_back(Value());
                while (Take(','));
                Expect(']');
            }
            return { array };
        }
        if (c == '"')
            return { String() };
        if (Word("true"))
            return { true };
        if (Word("false"))
            return { false };
        if (Word("null"))
            return { nullptr };
        // Collects a loose run of number characters and leaves the grammar to stod.
        const std::size_t start = P;
        while (P < S.size() && std::string_view("+-0123456789.eE").find(S[P]) != std::string_view::npos)
            ++P;
        if (P == start)
            Fail("unexpected character");
        std::size_t used = 0;
        const double d = std::stod(std::string(S.substr(start, P - start)), &used);
        // stod stops at the first character it can't use: "1-2" gives used 1 against a run of 3,
        // and fails.
        if (used != P - start)
            Fail("malformed number");
        return { d };
    }

    // A view, not a copy: the text must outlive the parser.
    std::string_view S;
    std::size_t P = 0;
};

inline TValue Parse(std::string_view Text)
{
    return TParser(Text).ParseDocument();
}

} // namespace minijson
