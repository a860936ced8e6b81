// A helper for the real-console suite, sharing the console of the program under test:
//   console_mode print           writes the console's input mode, in hex
//   console_mode await-zero F    creates file F once the input mode is 0 (the wait has begun)
//   console_mode await-key       returns once a key press is queued, unread, for the next program

#include <cstdio>
#include <cwchar>
#include <windows.h>

int wmain(int argc, wchar_t **argv) {
    const HANDLE input =
        CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_EXISTING, 0, nullptr);
    DWORD mode = 0;
    if (argc >= 2 && std::wcscmp(argv[1], L"print") == 0) {
        if (!GetConsoleMode(input, &mode)) return 1;
        std::printf("%lx\n", static_cast<unsigned long>(mode));
        return 0;
    }
    if (argc >= 3 && std::wcscmp(argv[1], L"await-zero") == 0) {
        for (int tries = 0; tries < 6000; ++tries) { // 60 s at the most
            if (GetConsoleMode(input, &mode) && mode == 0) {
                FILE *marker = _wfopen(argv[2], L"w");
                if (marker != nullptr) std::fclose(marker);
                return 0;
            }
            Sleep(10);
        }
        return 1;
    }
    if (argc >= 2 && std::wcscmp(argv[1], L"await-key") == 0) {
        for (int tries = 0; tries < 6000; ++tries) { // 60 s at the most
            INPUT_RECORD records[64];
            DWORD count = 0;
            PeekConsoleInputW(input, records, 64, &count); // looks without taking
            for (DWORD i = 0; i < count; ++i)
                if (records[i].EventType == KEY_EVENT && records[i].Event.KeyEvent.bKeyDown)
                    return 0;
            Sleep(10);
        }
        return 1;
    }
    return 2;
}
