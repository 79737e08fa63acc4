// Reading a fuzzer's bytes as the values of a test, and failing a test
// loudly. Shared by the fuzz targets; no libFuzzer header, so the targets
// also build with g++ as corpus replays.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

// Consumes the input from the front; an exhausted input reads as zeros.
class TFuzzInput {
public:
    TFuzzInput(const std::uint8_t* Data, std::size_t Size)
        : FData(Data)
        , FSize(Size)
    {
    }

    [[nodiscard]] bool Empty() const { return FPos >= FSize; }

    std::uint8_t Byte() { return Empty() ? 0 : FData[FPos++]; }

    bool Bool() { return (Byte() & 1) != 0; }

    // Lo .. Hi inclusive, from up to four bytes.
    std::int64_t Int(std::int64_t Lo, std::int64_t Hi)
    {
        const auto range = static_cast<std::uint64_t>(Hi - Lo); // [0, 2^64)
        std::uint64_t raw = 0;
        for (int i = 0; i < 4; ++i)
            raw = (raw << 8) | Byte();
        return Lo + static_cast<std::int64_t>(range == UINT64_MAX ? raw : raw % (range + 1));
    }

    // Any bit pattern: NaN, the infinities and subnormals included.
    double AnyDouble()
    {
        std::uint64_t raw = 0;
        for (int i = 0; i < 8; ++i)
            raw = (raw << 8) | Byte();
        double value = 0;
        std::memcpy(&value, &raw, sizeof value);
        return value;
    }

    // A fraction of a day, 0 <= result < 1, in 1/65536 steps.
    double Fraction() { return static_cast<double>(Int(0, 65535)) / 65536.0; }

    // A text of up to MaxSize bytes, its length given by the first byte.
    std::string_view Text(std::size_t MaxSize)
    {
        const std::size_t wanted = Byte() % (MaxSize + 1);
        const std::size_t n = wanted < FSize - FPos ? wanted : FSize - FPos;
        const std::string_view text(reinterpret_cast<const char*>(FData + FPos), Empty() ? 0 : n);
        FPos += text.size();
        return text;
    }

    // Whatever is left.
    std::string_view Rest()
    {
        const std::string_view text(reinterpret_cast<const char*>(FData + FPos), Empty() ? 0 : FSize - FPos);
        FPos = FSize;
        return text;
    }

private:
    const std::uint8_t* FData;
    std::size_t FSize;
    std::size_t FPos = 0;
};

// A broken invariant: says which and aborts, so that libFuzzer keeps the input.
[[noreturn]] inline void FuzzFail(const std::string& What)
{
    std::fprintf(stderr, "Invariante verletzt: %s\n", What.c_str());
    std::fflush(stderr);
    std::abort();
}

inline void FuzzRequire(bool Holds, std::string_view What)
{
    if (!Holds)
        FuzzFail(std::string(What));
}
