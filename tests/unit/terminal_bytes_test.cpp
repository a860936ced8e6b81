/*
 * Checks first_keystroke, which takes raw terminal bytes and answers how many of them make up the
 * first keystroke, and whether they are a report from the terminal and not a key. One table of
 * byte strings drives three parameterized tests: the answer itself, that it holds when more bytes
 * follow, and that shorter prefixes still ask for more. Together they pin what a reader of a
 * growing buffer relies on: 0 until the keystroke is whole, then a length that stays. A separate
 * test covers a null pointer with no bytes.
 */
#include "terminal_bytes.h"

#include "case_names.h"

#include <gtest/gtest.h>
#include <string>

namespace {

// Passes the size along with the data, so a NUL counts as a byte of input and does not end it; the
// nul case depends on this.
Keystroke first_of(const std::string &bytes) {
    return first_keystroke(reinterpret_cast<const unsigned char *>(bytes.data()), bytes.size());
}
std::size_t length_of(const std::string &bytes) {
    return first_of(bytes).length;
}

struct BytesCase {
    const char *name;
    std::string bytes;
    std::size_t length; // 0: more bytes are needed
    // Rows that leave this out expect a key. Unfinished reports such as x10_mouse_started expect
    // false too, as nothing is called a report before its length is known.
    bool report = false;
};

// Kept apart from the text after it: a hex escape takes in every hex digit that follows, so
// "\x1ba" would be one oversized character, not escape and a.
const std::string esc = "\x1b";

// A broken sequence ends before the byte that breaks it: csi_broken_by_escape is four bytes and
// answers 3, leaving the second escape for the next keystroke. The cap rows put 2 + 62 = 64 bytes
// at the cap and 63 just below it, which still asks for more. The 40 digits of huge_number
// overflow a 64-bit integer, yet its 1:3 field must still mark a release: 2 + 40 + 5 = 47 bytes.
const BytesCase bytes_cases[] = {
    {"letter", "a", 1},
    {"letter_then_letter", "ab", 1},
    {"enter", "\r", 1},
    {"ctrl_c", "\x03", 1},
    {"nul", std::string(1, '\0'), 1},
    {"delete", "\x7f", 1},
    {"lone_escape_so_far", esc, 0},
    {"csi_started", esc + "[", 0},
    {"csi_arrow", esc + "[A", 3},
    {"csi_arrow_then_letter", esc + "[Ab", 3},
    {"csi_with_parameters", esc + "[1;5C", 6},
    {"csi_f5", esc + "[15~", 5},
    {"csi_waiting_for_final", esc + "[15", 0},
    {"csi_intermediate", esc + "[1 q", 5},
    {"ss3_started", esc + "O", 0},
    {"ss3_f1", esc + "OP", 3},
    {"ss3_f1_then_letter", esc + "OPx", 3},
    {"ss3_with_modifier", esc + "O5P", 4},
    {"linux_console_started", esc + "[[", 0},
    {"linux_console_f1", esc + "[[A", 4},
    {"linux_console_f5_then_letter", esc + "[[Ex", 4},
    {"rxvt_shift", esc + "[23$", 5},
    {"rxvt_shift_then_letter", esc + "[2$x", 4},
    {"rxvt_ctrl", esc + "[11^", 5},
    {"rxvt_ctrl_shift", esc + "[11@", 5},
    {"alt_letter", esc + "a", 2},
    {"alt_letter_then_letter", esc + "ab", 2},
    {"alt_control", esc + "\x03", 2},
    {"alt_utf8", esc + "\xc3\xa9", 3},
    {"alt_utf8_started", esc + "\xc3", 0},
    {"alt_escape_so_far", esc + esc, 0},
    {"alt_escape_then_letter", esc + esc + "x", 2},
    {"alt_escape_then_escape", esc + esc + esc, 2},
    {"alt_arrow", esc + esc + "[A", 4},
    {"alt_ss3", esc + esc + "OP", 4},
    {"alt_invalid_byte", esc + "\xff", 2},
    {"utf8_two", "\xc3\xa9", 2},
    {"utf8_two_started", "\xc3", 0},
    {"utf8_three", "\xe2\x82\xac", 3},
    {"utf8_three_started", "\xe2\x82", 0},
    {"utf8_four", "\xf0\x9f\x98\x80", 4},
    {"utf8_four_started", "\xf0\x9f\x98", 0},
    {"utf8_then_letter", "\xc3\xa9z", 2},
    {"continuation_alone", "\x80", 1},
    {"never_a_lead_c0", "\xc0\xaf", 1},
    {"never_a_lead_f5", "\xf5\x80", 1},
    {"never_a_lead_ff", "\xff", 1},
    {"broken_by_letter",
     "\xc3"
     "A",
     1},
    {"broken_after_two",
     "\xe2\x82"
     "A",
     2},
    {"overlong_three", "\xe0\x80\x80", 1},
    {"surrogate", "\xed\xa0\x80", 1},
    {"past_unicode", "\xf4\x90\x80\x80", 1},
    {"overlong_four", "\xf0\x80\x80\x80", 1},
    {"csi_broken_by_control", esc + "[\x01", 2},
    {"csi_broken_by_escape", esc + "[1" + esc, 3},
    {"ss3_broken_by_high_byte", esc + "O\xc3", 2},
    {"csi_at_the_cap", esc + "[" + std::string(62, '1'), max_keystroke_length},
    {"csi_below_the_cap", esc + "[" + std::string(61, '1'), 0},
    {"csi_past_the_cap", esc + "[" + std::string(80, '1') + "A", max_keystroke_length},
    // Reports the terminal sends on its own, left on by an earlier program.
    {"x10_mouse", esc + "[M !!", 6, true},
    {"x10_mouse_high_bytes", esc + "[M\x23\xff\x80", 6, true},
    {"x10_mouse_holding_escape", esc + "[M" + esc + esc + esc, 6, true},
    {"x10_mouse_then_letter", esc + "[M !!a", 6, true},
    {"x10_mouse_started", esc + "[M", 0},
    {"x10_mouse_two_of_three", esc + "[M !", 0},
    {"sgr_mouse_press", esc + "[<0;12;3M", 10, true},
    {"sgr_mouse_release", esc + "[<0;12;3m", 10, true},
    {"sgr_mouse_motion_then_letter", esc + "[<35;100;40Mx", 13, true},
    {"sgr_mouse_started", esc + "[<35;10", 0},
    {"rxvt_mouse", esc + "[32;12;3M", 10, true},
    {"rxvt_two_fields_is_a_key", esc + "[2;3M", 6},
    {"rxvt_empty_field_is_a_key", esc + "[1;;3M", 7},
    {"focus_in", esc + "[I", 3, true},
    {"focus_out_then_letter", esc + "[Oa", 3, true},
    {"window_size", esc + "[48;24;80;384;640t", 19, true},
    {"window_size_started", esc + "[48;24;80", 0},
    {"other_window_report_is_a_key", esc + "[8;24;80t", 10},
    {"kitty_release", esc + "[13;1:3u", 9, true},
    {"kitty_press", esc + "[13;1:1u", 9},
    {"kitty_repeat", esc + "[97;1:2u", 9},
    {"kitty_plain_press", esc + "[97u", 5},
    {"kitty_arrow_release", esc + "[1;1:3A", 8, true},
    {"kitty_f5_release", esc + "[15;1:3~", 9, true},
    {"kitty_release_with_text", esc + "[97:65;2:3;65u", 15, true},
    {"kitty_left_shift", esc + "[57441;2u", 10, true},
    {"kitty_iso_level5_shift", esc + "[57454;1u", 10, true},
    {"kitty_caps_lock", esc + "[57358u", 8, true},
    {"kitty_num_lock", esc + "[57360;129u", 12, true},
    {"kitty_print_screen_is_a_key", esc + "[57361u", 8},
    {"kitty_below_modifiers_is_a_key", esc + "[57440u", 8},
    {"kitty_past_modifiers_is_a_key", esc + "[57455u", 8},
    {"alt_focus_is_a_key", esc + esc + "[I", 4},
    {"huge_number", esc + "[" + std::string(40, '9') + ";1:3u", 47, true},
};

class KeystrokeLength : public testing::TestWithParam<BytesCase> {};

TEST_P(KeystrokeLength, FindsTheFirstKeystroke) {
    const Keystroke keystroke = first_of(GetParam().bytes);
    EXPECT_EQ(keystroke.length, GetParam().length);
    EXPECT_EQ(keystroke.report, GetParam().report)
        << "taken as " << (GetParam().report ? "a key" : "a report");
}

TEST_P(KeystrokeLength, AnAnswerStaysWhateverFollows) {
    const BytesCase &c = GetParam();
    if (c.length == 0) return;
    // The lone continuation byte would expose a UTF-8 length that grows, and "[A" an escape that
    // takes in text after its end.
    for (const std::string &more :
         {std::string("x"), esc, std::string("[A"), std::string("\xa9")}) {
        EXPECT_EQ(length_of(c.bytes + more), c.length) << "followed by " << more;
        EXPECT_EQ(first_of(c.bytes + more).report, c.report) << "followed by " << more;
    }
}

TEST_P(KeystrokeLength, NeedsTheBytesItAnswersFor) {
    // No shorter prefix may already be complete: the reader would stop early and leave half.
    const BytesCase &c = GetParam();
    // Stops before the full length, because some answers need one byte beyond it: "\xe2\x82" alone
    // answers 0, and only the A after it settles broken_after_two at 2. Rows of length 0 make no
    // passes.
    for (std::size_t cut = 0; cut < c.bytes.size() && cut < c.length; ++cut)
        EXPECT_EQ(length_of(c.bytes.substr(0, cut)), 0u) << "cut at " << cut;
}

INSTANTIATE_TEST_SUITE_P(Bytes, KeystrokeLength, testing::ValuesIn(bytes_cases), CaseName());

TEST(KeystrokeLength, NothingYetNeedsMore) {
    // A std::string never hands out a null data pointer, so the table cannot express this input.
    EXPECT_EQ(first_keystroke(nullptr, 0).length, 0u);
}

} // namespace
