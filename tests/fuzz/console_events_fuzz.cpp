// Any list of console events: the wait's walk over them ends on exactly one keystroke or finds
// none, takes a low surrogate only as the next key after its high half, and reads nothing past
// the events it is given.

#include "console_events.h"

#include <cstdint>
#include <vector>

namespace {

constexpr std::size_t event_size = 5;

ConsoleEvent decode(const std::uint8_t *bytes) {
    static const unsigned kinds[] = {console_key_event, 0x2, 0x4, 0x8, 0x10, 0x0, 0x20, 0xffff};
    const unsigned kind = kinds[bytes[0] & 7];
    const bool pressed = (bytes[0] & 8) != 0;
    // Bias characters toward the surrogate ranges and zero, where the rules branch.
    char16_t character = static_cast<char16_t>(bytes[1] | bytes[2] << 8);
    switch (bytes[0] >> 4 & 3) {
    case 0:
        character = 0;
        break;
    case 1:
        character = static_cast<char16_t>(0xd800 | (character & 0x7ff));
        break;
    default:
        break;
    }
    return {kind, pressed, character, static_cast<unsigned>(bytes[3] | (bytes[4] & 1) << 8)};
}

bool is_low(char16_t c) {
    return c >= 0xdc00 && c <= 0xdfff;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    std::vector<ConsoleEvent> events;
    for (std::size_t at = 0; at + event_size <= size; at += event_size)
        events.push_back(decode(data + at));

    for (std::size_t i = 0; i < events.size(); ++i) {
        const ConsoleEvent &event = events[i];
        const EventVerdict verdict = judge_console_event(event);
        const bool press = event.kind == console_key_event && event.pressed;
        if (verdict == EventVerdict::skip) {
            if (press && event.character != 0) __builtin_trap(); // a character was dropped
            continue;
        }
        if (!press) __builtin_trap(); // only presses end the wait
        if (verdict == EventVerdict::high_surrogate) {
            // Exactly the rest, in a buffer of its own, so reading past it is caught.
            const std::vector<ConsoleEvent> rest(events.begin() + static_cast<long>(i) + 1,
                                                 events.end());
            const std::size_t end = low_surrogate_end(rest.data(), rest.size());
            if (end > rest.size()) __builtin_trap();
            if (end > 0) {
                if (judge_console_event(rest[end - 1]) != EventVerdict::key ||
                    !is_low(rest[end - 1].character))
                    __builtin_trap();
                for (std::size_t j = 0; j + 1 < end; ++j)
                    if (judge_console_event(rest[j]) != EventVerdict::skip) __builtin_trap();
            }
        }
        return 0; // the wait ends on the first key: nothing after it is looked at
    }
    return 0;
}
