// Text from a shared history database as the bench shows it: control characters, separators,
// bidirectional overrides and broken UTF-8 show as '?', every other character (Cyrillic too)
// stays; an error line carrying a server's words is shown the same way.
#include "history/DatabaseText.h"
#include "history/HistoryError.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct TextCase {
    const char* name;
    std::string stored;
    std::string shown;
};

TEST(DatabaseTextShown, ControlsAndBrokenSequencesShowAsQuestionMarks) {
    const TextCase cases[] = {
        {"plain", "fw 2.4 (A/B)", "fw 2.4 (A/B)"},
        {"cyrillic", "прошивка Б", "прошивка Б"},
        {"escape_and_bell", "fw\x1b[2J\x07", "fw?[2J?"},
        {"osc_title", "\x1b]0;owned\x07x", "?]0;owned?x"},
        {"line_breaks", "a\nID 9999\r\n", "a?ID 9999??"},
        {"tab_and_nul", std::string("a\tb\0c", 5), "a?b?c"},
        {"delete", "a\x7f", "a?"},
        {"c1_next_line", "a\xc2\x85z", "a?z"},
        {"c1_csi",
         "a\xc2\x9b"
         "2J",
         "a?2J"},
        {"line_separator", "a\xe2\x80\xa8z", "a?z"},
        {"right_to_left_override", "fw\xe2\x80\xaegpj.exe", "fw?gpj.exe"},
        {"isolate", "a\xe2\x81\xa6z", "a?z"},
        {"lone_continuation", "a\x80z", "a?z"},
        {"cut_sequence", "a\xd0", "a?"},
        {"overlong_slash", "a\xc0\xafz", "a??z"},
        {"surrogate", "a\xed\xa0\x80z", "a???z"},
        {"beyond_unicode", "a\xf4\x90\x80\x80z", "a????z"},
        {"four_bytes_kept", "a\xf0\x9f\x9b\xb0z", "a\xf0\x9f\x9b\xb0z"},
    };
    for (const TextCase& c : cases) EXPECT_EQ(databaseText(c.stored), c.shown) << c.name;
}

TEST(DatabaseTextShown, AnErrorLineShowsTheServersWordsPrintable) {
    const HistoryError error{HistoryError::Kind::CannotRead, "relation \"x\x1b[31m\" does not exist\nHINT: \x07"};
    EXPECT_EQ(error.line(), "История TTFF: не удалось прочитать серии: relation \"x?[31m\" does not exist?HINT: ?");
}

}  // namespace
