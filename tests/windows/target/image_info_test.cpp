// Reads back what an image says of itself, as Explorer's Properties page and the loader read it:
// the version resource, and the embedded application manifest.

#include "checks.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>
#include <windows.h>

namespace {

// Gives an empty string when the entry is missing, which then fails the comparison with the
// expected text. The language and code page key is part of the path, so strings stored under
// another key count as missing.
std::wstring string_value(const std::vector<char> &block, const wchar_t *name) {
    wchar_t path[128];
    swprintf(path, 128, L"\\StringFileInfo\\040904B0\\%ls", name);
    void *value = nullptr;
    UINT length = 0;
    if (!VerQueryValueW(block.data(), path, &value, &length) || length == 0) return L"";
    // The value points into `block`; copying it lets the result outlive the block.
    const std::wstring text(static_cast<const wchar_t *>(value));
    std::printf("  %ls: %ls\n", name, text.c_str());
    return text;
}

void version_resource(const wchar_t *image) {
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(image, &ignored);
    std::vector<char> block(size);
    check(size > 0 && GetFileVersionInfoW(image, 0, size, block.data()),
          "the image has a version resource");
    // Nothing was read, so the queries below would have no data to work on; the failure is already
    // counted.
    if (size == 0) return;
    VS_FIXEDFILEINFO *fixed = nullptr;
    UINT length = 0;
    // The path "\\" asks for the fixed, binary part of the resource. The checks below test
    // has_fixed first, so `fixed` is never followed when the query failed or gave too few bytes.
    const bool has_fixed =
        VerQueryValueW(block.data(), L"\\", reinterpret_cast<void **>(&fixed), &length) &&
        length >= sizeof *fixed;
    // MAKELONG takes the low word first, so the major number lands in the high word. Version 1.2.3
    // gives high = 0x00010002 and low = 0x00030000, with the fourth number 0.
    const DWORD high = MAKELONG(GREETING_VERSION_MINOR, GREETING_VERSION_MAJOR);
    const DWORD low = MAKELONG(0, GREETING_VERSION_PATCH);
    check(has_fixed && fixed->dwFileVersionMS == high && fixed->dwFileVersionLS == low &&
              fixed->dwProductVersionMS == high && fixed->dwProductVersionLS == low,
          "file and product version numbers are the project's");
    check(has_fixed && fixed->dwFileType == VFT_APP, "it says it is an application");
    check(string_value(block, L"FileVersion") == GREETING_VERSION, "file version text");
    check(string_value(block, L"ProductVersion") == GREETING_VERSION, "product version text");
    check(string_value(block, L"FileDescription") == GREETING_DESCRIPTION, "file description");
    check(string_value(block, L"ProductName") == L"greeting", "product name");
    check(string_value(block, L"OriginalFilename") == L"greeting.exe", "original file name");
    check(string_value(block, L"LegalCopyright") == GREETING_COPYRIGHT, "copyright line");
}

// The manifest's name for the machine in the image's own PE header.
std::string machine_of(const wchar_t *image) {
    FILE *file = _wfopen(image, L"rb");
    if (file == nullptr) return "";
    unsigned char header[4096] = {};
    const std::size_t size = std::fread(header, 1, sizeof header, file);
    std::fclose(file);
    // The offset of the PE header is stored at 0x3c, within the first 0x40 bytes of the file.
    if (size < 0x40) return "";
    // Little-endian: bytes 80 00 give offset 0x80.
    const std::size_t pe = header[0x3c] | header[0x3d] << 8;
    // The signature takes four bytes and the machine two, so all six must lie within what was
    // read.
    if (pe + 6 > size || std::memcmp(header + pe, "PE\0\0", 4) != 0) return "";
    // An amd64 image stores 64 86 here, which gives 0x8664. A machine not listed gives an empty
    // name, as an unreadable file does.
    switch (header[pe + 4] | header[pe + 5] << 8) {
    case IMAGE_FILE_MACHINE_I386:
        return "x86";
    case IMAGE_FILE_MACHINE_AMD64:
        return "amd64";
    case IMAGE_FILE_MACHINE_ARM64:
        return "arm64";
    default:
        return "";
    }
}

void manifest(const wchar_t *image) {
    constexpr WORD manifest_type = 24; // RT_MANIFEST, spelled as a number for the wide call
    // Loaded as data, the image is mapped without running its code, so one built for another
    // machine can be read too.
    const HMODULE module = LoadLibraryExW(image, nullptr, LOAD_LIBRARY_AS_DATAFILE);
    const HRSRC found =
        module ? FindResourceW(module, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(manifest_type))
               : nullptr;
    check(found != nullptr, "the image embeds an application manifest");
    if (found == nullptr) return;
    const char *bytes = static_cast<const char *>(LockResource(LoadResource(module, found)));
    // The resource is not promised to end in a NUL, so its length comes from SizeofResource.
    const std::string text(bytes, SizeofResource(module, found));
    const auto has = [&](const char *part) { return text.find(part) != std::string::npos; };
    check(has("level=\"asInvoker\""), "it runs as its invoker");
    const std::string machine = machine_of(image);
    std::printf("  machine in the header: %s\n", machine.c_str());
    // The empty name is ruled out first, or a manifest with an empty processorArchitecture would
    // match it.
    check(!machine.empty() && has(("processorArchitecture=\"" + machine + "\"").c_str()),
          "it names the machine its header names");
    const char *systems[][2] = {
        {"Vista", "{e2011457-1546-43c5-a5fe-008deee3d3f0}"},
        {"7", "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}"},
        {"8", "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}"},
        {"8.1", "{1f676c76-80e1-4239-95bb-83d0f6d0da78}"},
        {"10 and 11", "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"},
    };
    // Each system gets a check of its own, so the output names the one that is missing.
    for (const auto &system : systems) {
        char what[64];
        std::snprintf(what, sizeof what, "it declares support for Windows %s", system[0]);
        check(has(system[1]), what);
    }
    // Comes last because `bytes` points into the module's mapping; `text` is a copy.
    FreeLibrary(module);
}

} // namespace

int wmain(int argc, wchar_t **argv) {
    if (argc != 2) {
        std::printf("FAIL usage: image_info_test IMAGE\n");
        // 2 tells a wrong call apart from failed checks, which give 1.
        return 2;
    }
    version_resource(argv[1]);
    // Runs even when the version checks failed, since they only count failures, so one run reports
    // on both.
    manifest(argv[1]);
    return report_checks();
}
