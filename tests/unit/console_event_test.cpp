/*
 * Checks the two decisions made on console input, with events built by hand, so no console is
 * needed. The first judges a single event: it is a key, is to be skipped, or is the high half of a
 * surrogate pair. The second looks through the events that follow a high half and tells how many
 * to take so that the low half goes with it. Both are driven by tables of named cases.
 */
#include "console_events.h"

#include "case_names.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

// Event kinds and virtual-key codes as the Windows headers define them.
constexpr unsigned mouse = 0x0002, window_size = 0x0004, menu = 0x0008, focus = 0x0010;

// The fields are the event kind, whether the key went down, the character and the virtual-key
// code. A character of 0 stands for a key that types nothing, so the verdict then rests on the
// code.
ConsoleEvent press(char16_t character, unsigned virtual_key) {
    return {console_key_event, true, character, virtual_key};
}
ConsoleEvent release(char16_t character, unsigned virtual_key) {
    return {console_key_event, false, character, virtual_key};
}

struct EventCase {
    const char *name;
    ConsoleEvent event;
    EventVerdict verdict;
};

// A press with a character is a key whatever its code; without one, the code decides, and 0x87
// against 0x88 pins the upper end of the function keys. The mouse, window, menu and focus events
// carry a character or code that would pass as a key, so they are skipped for their kind alone.
const EventCase event_cases[] = {
    {"letter", press(u'a', 0x41), EventVerdict::key},
    {"enter", press(u'\r', 0x0d), EventVerdict::key},
    {"space", press(u' ', 0x20), EventVerdict::key},
    {"escape_with_character", press(0x1b, 0x1b), EventVerdict::key},
    {"escape_without_character", press(0, 0x1b), EventVerdict::key},
    {"tab", press(u'\t', 0x09), EventVerdict::key},
    {"backspace", press(0x08, 0x08), EventVerdict::key},
    {"ctrl_c", press(0x03, 0x43), EventVerdict::key},
    {"non_latin", press(0x00e9, 0xde), EventVerdict::key},
    {"lone_low_surrogate", press(0xdc00, 0), EventVerdict::key},
    {"high_surrogate", press(0xd83d, 0), EventVerdict::high_surrogate},
    {"up", press(0, 0x26), EventVerdict::key},
    {"left", press(0, 0x25), EventVerdict::key},
    {"down", press(0, 0x28), EventVerdict::key},
    {"home", press(0, 0x24), EventVerdict::key},
    {"end", press(0, 0x23), EventVerdict::key},
    {"page_up", press(0, 0x21), EventVerdict::key},
    {"page_down", press(0, 0x22), EventVerdict::key},
    {"insert", press(0, 0x2d), EventVerdict::key},
    {"delete", press(0, 0x2e), EventVerdict::key},
    {"clear", press(0, 0x0c), EventVerdict::key},
    {"f1", press(0, 0x70), EventVerdict::key},
    {"f12", press(0, 0x7b), EventVerdict::key},
    {"f24", press(0, 0x87), EventVerdict::key},
    {"shift", press(0, 0x10), EventVerdict::skip},
    {"ctrl", press(0, 0x11), EventVerdict::skip},
    {"alt", press(0, 0x12), EventVerdict::skip},
    {"caps_lock", press(0, 0x14), EventVerdict::skip},
    {"num_lock", press(0, 0x90), EventVerdict::skip},
    {"scroll_lock", press(0, 0x91), EventVerdict::skip},
    {"left_shift", press(0, 0xa0), EventVerdict::skip},
    {"right_alt", press(0, 0xa5), EventVerdict::skip},
    {"left_windows", press(0, 0x5b), EventVerdict::skip},
    {"right_windows", press(0, 0x5c), EventVerdict::skip},
    {"f24_plus_one", press(0, 0x88), EventVerdict::skip},
    {"enter_released", release(u'\r', 0x0d), EventVerdict::skip},
    {"up_released", release(0, 0x26), EventVerdict::skip},
    {"mouse", {mouse, true, u'a', 0x41}, EventVerdict::skip},
    {"window_size", {window_size, true, u'a', 0x26}, EventVerdict::skip},
    {"menu", {menu, true, u'a', 0x26}, EventVerdict::skip},
    {"focus", {focus, true, u'a', 0x26}, EventVerdict::skip},
};

class ConsoleEventVerdict : public testing::TestWithParam<EventCase> {};

TEST_P(ConsoleEventVerdict, DecidesPerEvent) {
    EXPECT_EQ(judge_console_event(GetParam().event), GetParam().verdict);
}

INSTANTIATE_TEST_SUITE_P(Events, ConsoleEventVerdict, testing::ValuesIn(event_cases), CaseName());

// `end` counts the events up to and including the low half; 0 means that none is to be taken.
struct PairCase {
    const char *name;
    std::vector<ConsoleEvent> after;
    std::size_t end;
};

class LowSurrogateEnd : public testing::TestWithParam<PairCase> {};

TEST_P(LowSurrogateEnd, TakesTheLowHalfOnlyWhenItIsNext) {
    // For the empty case data() may be null, so the function must not read through it when the
    // size is 0.
    EXPECT_EQ(low_surrogate_end(GetParam().after.data(), GetParam().after.size()), GetParam().end);
}

// A release or a skipped event before the low half is passed over: with the high half's release at
// index 0 and the low half at index 1, the end is 2. Another key or a second high half stops the
// search, so that key stays queued.
INSTANTIATE_TEST_SUITE_P(
    Pairs, LowSurrogateEnd,
    testing::Values(PairCase{"next", {press(0xde00, 0)}, 1},
                    PairCase{"after_the_high_release", {release(0xd83d, 0), press(0xde00, 0)}, 2},
                    PairCase{"after_skipped_events",
                             {{mouse, true, 0, 0}, press(0, 0x10), press(0xde00, 0)},
                             3},
                    PairCase{"then_more", {press(0xde00, 0), press(u'a', 0x41)}, 1},
                    PairCase{"nothing_queued", {}, 0},
                    PairCase{"another_key_first", {press(u'a', 0x41), press(0xde00, 0)}, 0},
                    PairCase{"another_high_first", {press(0xd83d, 0), press(0xde00, 0)}, 0},
                    PairCase{"only_released", {release(0xde00, 0)}, 0}),
    CaseName());

} // namespace
