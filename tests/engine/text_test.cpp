// Outside text in a log or error line: every byte that could break the line or
// steer a terminal is escaped, readable UTF-8 stays, and the log escapes what
// it is given whoever forgot to.
#include "engine/text.h"

#include <gtest/gtest.h>

#include "engine/log.h"

namespace tq {
namespace {

// Each row goes through escape_controls, and its result goes through again. Bytes that are not
// valid UTF-8 come out one by one as \x and two hex digits, so the cut-short \xe2\x82 gives two
// escapes.
TEST(EscapeControls, EscapesEveryByteThatCouldActOnATerminal) {
    const struct {
        const char* name;
        // std::string rather than const char*, so that the NUL row can hold its zero byte; that
        // row passes its length, 4, explicitly. Some literals below are split because a \x escape
        // takes in every hex digit after it: \x9b followed by 2 would read as one number.
        std::string in, out;
    } cases[] = {
        {"plain text", "settings.sqlite3", "settings.sqlite3"},
        {"line breaks and tabs", "a\nb\rc\td", "a\\nb\\rc\\td"},
        {"ESC and a clear-screen", "x\x1b[2Jy", "x\\x1b[2Jy"},
        {"NUL and DEL", std::string("a\0b\x7f", 4), "a\\x00b\\x7f"},
        {"UTF-8 is kept", "M\xc3\xbcller \xe2\x82\xac \xf0\x9f\x8e\xb2",
         "M\xc3\xbcller \xe2\x82\xac \xf0\x9f\x8e\xb2"},
        {"a C1 control as UTF-8 (CSI)",
         "a\xc2\x9b"
         "2Jb",
         "a\\xc2\\x9b2Jb"},
        {"the last C1 control and the first letter after", "\xc2\x9f\xc2\xa0",
         "\\xc2\\x9f\xc2\xa0"},
        {"a raw 8-bit CSI",
         "a\x9b"
         "2J",
         "a\\x9b2J"},
        {"Latin-1, not UTF-8", "M\xfcller", "M\\xfcller"},
        {"a sequence cut short", "a\xe2\x82", "a\\xe2\\x82"},
        {"an overlong slash", "\xc0\xaf", "\\xc0\\xaf"},
        {"a surrogate", "\xed\xa0\x80", "\\xed\\xa0\\x80"},
        {"past U+10FFFF", "\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string once = escape_controls(c.in);
        EXPECT_EQ(once, c.out);
        // This holds only because a backslash already in the text is left alone, so escaped output
        // cannot be told from text that held \x1b literally.
        EXPECT_EQ(escape_controls(once), once) << "escaping twice changes nothing more";
    }
    EXPECT_EQ(quoted("a\nb"), "\"a\\nb\"");
    // The limit keeps the first 3 of 6 characters, and the dots go outside the closing quote.
    EXPECT_EQ(quoted("abcdef", 3), "\"abc\"...");
}

TEST(Log, EveryLineIsKeptEscapedAndOnOneLine) {
    Log log;
    log.set_echo(false);
    log.line("text: TUMBLEQUIN_FONT=/no\nwhere\x1b[2J\xc2\x9b is not a readable file");
    // Stops here on a wrong count, since lines()[0] needs an entry.
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0],
              "text: TUMBLEQUIN_FONT=/no\\nwhere\\x1b[2J\\xc2\\x9b is not a readable file");
    log.line("already \\x1b escaped");
    EXPECT_EQ(log.lines()[1], "already \\x1b escaped");
}

}  // namespace
}  // namespace tq
