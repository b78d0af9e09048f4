#pragma once
// Little-endian 32-bit numbers and length-prefixed strings: the shader cache
// files, and the result a compile in a child process sends back.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace qxfx {

class ByteWriter {
public:
    void u32(uint32_t v)
    {
        for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xff);
    }
    void i32(int v) { u32(static_cast<uint32_t>(v)); }
    void str(std::string_view s)
    {
        u32(static_cast<uint32_t>(s.size()));
        out += s;
    }
    std::string out;
};

// Every read fails, leaving the value untouched, when the bytes run out.
class ByteReader {
public:
    explicit ByteReader(std::string_view bytes) : bytes_(bytes) {}
    bool u32(uint32_t* v)
    {
        if (bytes_.size() - pos_ < 4) return false;
        uint32_t value = 0;
        for (int i = 0; i < 4; ++i)
            value |= static_cast<uint32_t>(static_cast<unsigned char>(bytes_[pos_ + static_cast<size_t>(i)])) << (8 * i);
        *v = value;
        pos_ += 4;
        return true;
    }
    bool i32(int* v)
    {
        uint32_t u = 0;
        if (!u32(&u)) return false;
        *v = static_cast<int>(u);
        return true;
    }
    // A length-prefixed string of at most maxBytes.
    bool str(std::string* s, uint32_t maxBytes)
    {
        uint32_t n = 0;
        std::string_view text;
        if (!u32(&n) || n > maxBytes || !take(n, &text)) return false;
        s->assign(text);
        return true;
    }
    bool take(size_t n, std::string_view* out)
    {
        if (bytes_.size() - pos_ < n) return false;
        *out = bytes_.substr(pos_, n);
        pos_ += n;
        return true;
    }
    std::string_view rest() const { return bytes_.substr(pos_); }
    bool atEnd() const { return pos_ == bytes_.size(); }

private:
    std::string_view bytes_;
    size_t pos_ = 0;
};

}  // namespace qxfx
