// Line assembly alone: bytes from a scripted source, lines seen by a
// recording processor that consumes them like ProcessLine does. Every case
// runs with a source that hands out bytes one at a time and with one that
// lends them in pieces of at most seven bytes (as a ring's wrap splits them).

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "intake/LineAssembly.h"

namespace {

struct ScriptSource {
    std::string bytes;
    size_t at = 0;  // the oldest byte not taken
    int32_t Waiting() const { return static_cast<int32_t>(bytes.size() - at); }
    bool Take(unsigned char& byte)
    {
        if (at == bytes.size())
            return false;
        byte = static_cast<unsigned char>(bytes[at++]);
        return true;
    }
    void Add(const std::string& text) { bytes += text; }
    void Clear() { at = bytes.size(); }
};

struct PieceSource : ScriptSource {
    static constexpr int32_t kPiece = 7;
    int32_t Peek(const unsigned char*& data) const
    {
        data = reinterpret_cast<const unsigned char*>(bytes.data() + at);
        return std::min(Waiting(), kPiece);
    }
    void Drop(int32_t n)
    {
        EXPECT_LE(n, std::min(Waiting(), kPiece)) << "more dropped than lent";
        at += static_cast<size_t>(n);
    }
};
static_assert(SpanLineSource<PieceSource> && !SpanLineSource<ScriptSource>);

struct Assembler {
    char buf[kLineLimit] = {};
    int32_t len = 0, ready = 0, bytesIn = 0;
    std::vector<std::string> lines;
    std::vector<bool> terminated;  // a NUL followed the line

    // One notification: assemble from `source`; `duringLine` runs inside the
    // processor (it may move the source on, as a backlog trim does).
    template <class Source, class During>
    void Run(Source& source, During duringLine)
    {
        AssembleLines(source, LineAssemblyState{buf, len, ready, bytesIn}, [&] {
            ASSERT_EQ(ready, 1);
            lines.emplace_back(buf, static_cast<size_t>(len));
            terminated.push_back(len < kLineLimit && buf[len] == '\0');
            ready = 0;
            buf[0] = '\0';
            duringLine();
        });
    }
    template <class Source>
    void Run(Source& source)
    {
        Run(source, [] {});
    }
};

template <class Source>
class LineAssembly : public ::testing::Test {};
using Sources = ::testing::Types<ScriptSource, PieceSource>;
TYPED_TEST_SUITE(LineAssembly, Sources);

TYPED_TEST(LineAssembly, OneLineThenTheShortRestWaitsForTheNextNotification)
{
    TypeParam source;
    source.Add("ab\r\ncd");
    Assembler a;
    a.Run(source);
    ASSERT_EQ(a.lines, std::vector<std::string>{"ab\r\n"});
    EXPECT_TRUE(a.terminated[0]);
    EXPECT_EQ(a.len, 0);
    EXPECT_EQ(a.bytesIn, 4);
    EXPECT_EQ(source.Waiting(), 2);

    source.Add("e\n");
    a.Run(source);
    EXPECT_EQ(a.lines.back(), "cde\n");
    EXPECT_EQ(source.Waiting(), 0);
}

TYPED_TEST(LineAssembly, TheResumeThresholdDecidesWhetherTheDrainGoesOn)
{
    struct Case {
        size_t restAfterFirst;  // bytes waiting after the first LF
        size_t linesNow;
    } cases[] = {{59, 1}, {60, 2}, {61, 2}};
    for (const Case& c : cases) {
        TypeParam source;
        const std::string second = std::string(c.restAfterFirst - 1, 'x') + "\n";
        source.Add("first\n" + second);
        Assembler a;
        a.Run(source);
        EXPECT_EQ(a.lines.size(), c.linesNow) << c.restAfterFirst << " bytes left";
    }
}

TYPED_TEST(LineAssembly, LongRunsWithoutLineFeed)
{
    struct Case {
        std::string input;
        std::vector<std::string> lines;
        int32_t lenAfter;
    } cases[] = {
        // 1500 bytes: the first 1000 dropped, 500 begin a new line.
        {std::string(1500, 'a'), {}, 500},
        // Exactly 1000 bytes with the LF: handed over whole, no room for a NUL.
        {std::string(999, 'b') + "\n", {std::string(999, 'b') + "\n"}, 0},
        // 1001 bytes with the LF last: the LF alone is the line.
        {std::string(1000, 'c') + "\n", {"\n"}, 0},
        // Bytes of any value are kept; CR alone ends nothing.
        {std::string("x\0\r\xffy\n", 6), {std::string("x\0\r\xffy\n", 6)}, 0},
    };
    for (const Case& c : cases) {
        TypeParam source;
        source.Add(c.input);
        Assembler a;
        a.Run(source);
        EXPECT_EQ(a.lines, c.lines) << c.input.size() << " bytes";
        EXPECT_EQ(a.len, c.lenAfter) << c.input.size() << " bytes";
        EXPECT_EQ(a.bytesIn, static_cast<int32_t>(c.input.size()));
    }
    TypeParam source;
    source.Add(std::string(999, 'b') + "\n");
    Assembler a;
    a.Run(source);
    EXPECT_FALSE(a.terminated.at(0)) << "a 1000-byte line has no NUL after it";
}

TYPED_TEST(LineAssembly, TheByteCounterStopsAtItsLargestValue)
{
    // A long session passes 2 GiB: the count must not turn negative.
    TypeParam source;
    source.Add("abc\n");
    Assembler a;
    a.bytesIn = std::numeric_limits<int32_t>::max() - 1;
    a.Run(source);
    EXPECT_EQ(a.lines, std::vector<std::string>{"abc\n"});
    EXPECT_EQ(a.bytesIn, std::numeric_limits<int32_t>::max());
}

TYPED_TEST(LineAssembly, NothingIsTakenWhileTheLastLineWaits)
{
    TypeParam source;
    source.Add("abc\n");
    Assembler a;
    a.ready = 1;
    a.Run(source);
    EXPECT_TRUE(a.lines.empty());
    EXPECT_EQ(source.Waiting(), 4);
    EXPECT_EQ(a.bytesIn, 0);
}

TYPED_TEST(LineAssembly, ASourceEmptiedDuringALineStopsTheDrainWithoutPhantomBytes)
{
    // 200 bytes waiting: three 60-byte lines would follow, but the processor
    // of the first line moves the read index past all of them.
    TypeParam source;
    source.Add("first\n");
    for (int i = 0; i < 3; ++i)
        source.Add(std::string(59, 'z') + "\n");
    Assembler a;
    a.Run(source, [&] { source.Clear(); });
    ASSERT_EQ(a.lines, std::vector<std::string>{"first\n"});
    EXPECT_EQ(a.len, 0) << "no zero bytes were stored into the next line";
    EXPECT_EQ(a.bytesIn, 6);

    // The next bytes start a clean line.
    source.Add("next\n");
    a.Run(source);
    EXPECT_EQ(a.lines.back(), "next\n");
}

TYPED_TEST(LineAssembly, TheCountIsFixedAtTheStart)
{
    // Bytes that arrive while a line is processed wait for the next call.
    TypeParam source;
    source.Add("one\n" + std::string(70, 'p') + "\n");
    Assembler a;
    a.Run(source, [&] { source.Add("late\n"); });
    ASSERT_EQ(a.lines.size(), 2u);
    EXPECT_EQ(source.Waiting(), 5 + 5);  // "late\n" twice, added during each line
}

}  // namespace

TYPED_TEST(LineAssembly, ALengthOutsideTheBufferOnEntryStartsANewLine)
{
    // A playback stopped on the last byte of an over-long line leaves the
    // length at the buffer's end; the next bytes must not be written past it.
    for (int32_t left : {kLineLimit, kLineLimit + 5, -1}) {
        TypeParam source;
        source.Add("ok\n");
        Assembler a;
        a.len = left;
        a.Run(source);
        EXPECT_EQ(a.lines, std::vector<std::string>{"ok\n"}) << left;
        EXPECT_EQ(a.len, 0) << left;
    }
}
