// SPDX-License-Identifier: GPL-3.0-or-later
#include "GeneratorFile.h"

#include "RealFormat.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace {

// Turns the bytes of a line-based text format into a Generator and a Generator back into such
// bytes. Reading pulls chunks from a ByteSource through ByteReader, while GeneratorReader takes
// the lines in a fixed order and collects the values in its own members. A Generator is built from
// them once all the content has passed. Stream errors look like an early end of file to the
// parser, so Read asks for them separately after the header and after the content. Writing
// validates first, then emits the same line order.
constexpr std::string_view Header = "Kurvilon";
constexpr std::string_view LineEnd = "\r\n";
constexpr int EndOfFile = -1;
constexpr int CtrlZ = 0x1A;
constexpr int LastSeparator = 32; // every byte up to the blank separates numbers
constexpr std::size_t ChunkSize = 4096;

// The file as a stream of bytes: Ctrl-Z or the end of the data ends it, and at most MaxReadBytes are taken.
class ByteReader {
  public:
    explicit ByteReader(const ByteSource& Source) : Source(Source) {}

    // The next byte (0..255) without taking it, or EndOfFile.
    int Peek() {
        if (Pos == Len && !Refill())
            return EndOfFile;
        // Without the cast, a byte of 0xFF could come out as -1 where char is signed and pass for
        // EndOfFile.
        const int C = static_cast<unsigned char>(Buffer[Pos]);
        // Ctrl-Z is left in the buffer, so each later Peek meets it again and keeps answering
        // EndOfFile.
        if (C == CtrlZ) {
            Ended = true;
            return EndOfFile;
        }
        return C;
    }

    int Get() {
        const int C = Peek();
        if (C != EndOfFile)
            ++Pos;
        return C;
    }

    ReadError Failure() const { return Error; }

  private:
    bool Refill() {
        if (Ended)
            return false;
        // Emptied before the source is asked, so after a failed refill Pos still equals Len and
        // Peek cannot return stale bytes.
        Pos = 0;
        Len = 0;
        if (Fetched == MaxReadBytes) {
            // One byte more tells a file of exactly the limit from a longer one.
            char Probe = 0;
            const std::ptrdiff_t N = Source(&Probe, 1);
            Ended = true;
            if (N != 0)
                Error = N < 0 ? ReadError::ReadFailed : ReadError::TooLarge;
            return false;
        }
        // The last chunk shrinks to fit the limit: with 1048000 bytes fetched, 576 are asked for,
        // not 4096.
        const std::size_t Wanted = std::min(ChunkSize, MaxReadBytes - Fetched);
        const std::ptrdiff_t N = Source(Buffer.data(), Wanted);
        if (N <= 0) {
            Ended = true;
            if (N < 0)
                Error = ReadError::ReadFailed;
            return false;
        }
        // Keeps Len inside Buffer even if the source reports more bytes than were asked for.
        Len = std::min(static_cast<std::size_t>(N), Wanted);
        Fetched += Len;
        return true;
    }

    // Held by reference, so the source must outlive the reader.
    const ByteSource& Source;
    std::array<char, ChunkSize> Buffer{};
    std::size_t Pos = 0;
    std::size_t Len = 0;
    std::size_t Fetched = 0;
    bool Ended = false;
    ReadError Error = ReadError::None;
};

// The reading rules of the format: LF or CR LF end a line, numbers skip every byte <= 32 before them.
class GeneratorReader {
  public:
    explicit GeneratorReader(const ByteSource& Source) : In(Source) {}

    GeneratorReadResult Read() {
        const bool HeaderOk = ReadHeader();
        if (In.Failure() != ReadError::None)
            return Refused(In.Failure());
        if (!HeaderOk)
            return Refused(ReadError::WrongHeader);
        const ReadError Error = ReadContent();
        // A device error or the size limit explains whatever went missing after it.
        if (In.Failure() != ReadError::None)
            return Refused(In.Failure());
        if (Error != ReadError::None)
            return Refused(Error);
        return Build();
    }

  private:
    static GeneratorReadResult Refused(ReadError Error) { return {std::nullopt, Error}; }

    // Line 1 up to its line end; a CR not followed by LF is dropped. Stops early once it cannot match.
    bool ReadHeader() {
        std::string Text;
        for (;;) {
            const int C = In.Get();
            if (C == EndOfFile || C == '\n')
                break;
            if (C == '\r') {
                if (In.Peek() == '\n') {
                    In.Get();
                    break;
                }
                continue;
            }
            Text += static_cast<char>(C);
            // Gives up at the ninth kept byte, so a long first line is not read to its end.
            if (Text.size() > Header.size())
                return false;
        }
        return Text == Header;
    }

    // Takes everything through the next LF. Token leaves the separator after a number unread, so a
    // call after the last number finishes that same line, and text behind the numbers is ignored.
    void SkipLine() {
        for (int C = In.Get(); C != EndOfFile && C != '\n'; C = In.Get()) {
        }
    }

    // Skips separators, then takes bytes up to (not including) the next separator.
    std::string Token() {
        // LF counts as a separator too, so numbers that belong together may be spread over several
        // lines. At the end of the data the result is an empty string.
        int C = In.Peek();
        while (C != EndOfFile && C <= LastSeparator) {
            In.Get();
            C = In.Peek();
        }
        std::string Text;
        while (C != EndOfFile && C > LastSeparator) {
            Text += static_cast<char>(In.Get());
            C = In.Peek();
        }
        return Text;
    }

    bool ReadReal(Real& Out) {
        const std::optional<Real> Value = ParseReal(Token());
        if (!Value)
            return false;
        Out = *Value;
        return true;
    }

    bool ReadInteger(std::int32_t& Out) {
        const std::optional<std::int32_t> Value = ParseInteger(Token());
        if (!Value)
            return false;
        Out = *Value;
        return true;
    }

    ReadError ReadContent() {
        SkipLine(); // line 2
        // The || chain reads strictly from left to right and stops at the first token that is no
        // number.
        if (!ReadReal(A.X) || !ReadReal(A.Y) || !ReadReal(B.X) || !ReadReal(B.Y))
            return ReadError::Malformed;
        // The first call ends the line of the last coordinate, the second drops the caption line
        // after it.
        SkipLine();
        SkipLine(); // line 4
        if (!ReadInteger(Count))
            return ReadError::Malformed;
        // Must come before the loop, which uses Count as the bound for indexing Units and Attrs.
        if (Count < 1 || Count > MaxSegments)
            return ReadError::Invalid;
        SkipLine();
        SkipLine(); // line 6
        // Count segments have Count + 1 vertices, so a count of 3 reads four lines.
        for (int k = 0; k <= Count; ++k) {
            std::int32_t Side = 0;
            std::int32_t Order = 0;
            if (!ReadReal(Units[k].X) || !ReadReal(Units[k].Y) || !ReadInteger(Side) || !ReadInteger(Order))
                return ReadError::Malformed;
            if ((Order != 1 && Order != -1) || Side < -1 || Side > 1)
                return ReadError::Invalid;
            Attrs[k] = MakeAttr(Side, Order);
            SkipLine();
        }
        return ReadError::None;
    }

    GeneratorReadResult Build() const {
        // Equal end points leave no base line to place the shape on.
        if (A == B)
            return Refused(ReadError::Invalid);
        Generator Gen;
        Gen.SegCount = Count;
        for (int k = 0; k <= Count; ++k) {
            Gen.UnitPts[k] = Units[k];
            Gen.SegAttr[k] = Attrs[k];
        }
        Gen.PlaceGenerator(A, B, MakeAttr(1, 1), Gen.GenPts);
        // The window normalises next; a shape that cannot be normalised must not get that far.
        switch (Gen.Fault()) {
        case ShapeFault::None:
            break;
        case ShapeFault::Collapsed:
            return Refused(ReadError::Invalid);
        case ShapeFault::TooFar:
            return Refused(ReadError::TooFar);
        }
        return {Gen, ReadError::None};
    }

    ByteReader In;
    // Parsed values wait here until Build copies them, so a refused file never yields a
    // half-filled Generator.
    TFPoint A;
    TFPoint B;
    std::int32_t Count = 0;
    GenArray Units{};
    AttrArray Attrs{};
};

void AppendLine(std::string& Out, std::string_view Text) {
    Out += Text;
    Out += LineEnd;
}

// Field order must match ReadContent: X, Y, Side, Order. Side -1 with Order 1 ends the line in "-1
// 1".
std::string VertexLine(TFPoint Unit, TSegAttr Attr) {
    return FormatReal(Unit.X) + ' ' + FormatReal(Unit.Y) + ' ' + std::to_string(Attr.Side) + ' ' +
           std::to_string(Attr.Order);
}

bool IsFinite(TFPoint P) {
    return std::isfinite(P.X) && std::isfinite(P.Y);
}

} // namespace

GeneratorReadResult ReadGenerator(const ByteSource& Source) {
    return GeneratorReader(Source).Read();
}

GeneratorReadResult ReadGenerator(std::string_view Bytes) {
    std::size_t Pos = 0;
    // Pos lives outside the lambda and carries over between calls: 5000 bytes can go out as 4096,
    // then 904, then 0 for the end.
    const ByteSource Source = [&](char* Buf, std::size_t Size) -> std::ptrdiff_t {
        const std::size_t N = std::min(Size, Bytes.size() - Pos);
        // An empty view may have a null data pointer, which memcpy must not be given even for zero
        // bytes.
        if (N != 0)
            std::memcpy(Buf, Bytes.data() + Pos, N);
        Pos += N;
        return static_cast<std::ptrdiff_t>(N);
    };
    return ReadGenerator(Source);
}

std::optional<std::string> WriteGenerator(const Generator& Gen) {
    const int N = Gen.SegCount;
    // Comes first because N indexes GenPts just below.
    if (N < 1 || N > MaxSegments)
        return std::nullopt;
    // Of GenPts, just the two end points are stored, so the points between them are not examined.
    if (!IsFinite(Gen.GenPts[0]) || !IsFinite(Gen.GenPts[N]))
        return std::nullopt;
    for (int k = 0; k <= N; ++k)
        if (!IsFinite(Gen.UnitPts[k]))
            return std::nullopt;

    std::string Out;
    AppendLine(Out, Header);
    // The reader skips the three caption lines without looking at their text, but relies on their
    // position.
    AppendLine(Out, "FirstPoint , LastPoint");
    AppendLine(Out, FormatReal(Gen.GenPts[0].X) + ' ' + FormatReal(Gen.GenPts[0].Y) + ' ' +
                        FormatReal(Gen.GenPts[N].X) + ' ' + FormatReal(Gen.GenPts[N].Y));
    AppendLine(Out, "Count of Data");
    AppendLine(Out, std::to_string(N));
    AppendLine(Out, "Data");
    // One line per vertex, so 20 segments give 21 lines here and 27 in the whole file.
    for (int k = 0; k <= N; ++k)
        AppendLine(Out, VertexLine(Gen.UnitPts[k], Gen.SegAttr[k]));
    return Out;
}
