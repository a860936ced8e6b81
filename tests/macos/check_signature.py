#!/usr/bin/env python3
"""Checks a Mach-O image's code signature as macOS checks it when it maps each page: every page
hash of the code directory against the file. Apple silicon kills a program whose signature is
missing or does not match; an Intel Mac runs one that has none.

Usage: check_signature.py IMAGE x86_64|arm64
       check_signature.py --flipped IMAGE arm64   a copy with one byte of its code flipped must
                                                  fail the check, as it would fail at exec
"""
import hashlib
import struct
import sys

LC_SEGMENT_64 = 0x19
LC_CODE_SIGNATURE = 0x1D
MH_MAGIC_64 = 0xFEEDFACF
CSMAGIC_EMBEDDED_SIGNATURE = 0xFADE0CC0
CSMAGIC_CODEDIRECTORY = 0xFADE0C02
CSSLOT_CODEDIRECTORY = 0
HASHES = {1: ("sha1", 20), 2: ("sha256", 32)}


def load_commands(image):
    """Each load command of a 64-bit Mach-O image: its kind and where it starts."""
    magic, _, _, _, count, _, _, _ = struct.unpack_from("<8I", image, 0)
    if magic != MH_MAGIC_64:
        raise ValueError("not a 64-bit Mach-O")
    offset = 32
    for _ in range(count):
        command, size = struct.unpack_from("<2I", image, offset)
        yield command, offset
        offset += size


def signature_of(image):
    """The code signature's bytes, from the load command that points at them, or None."""
    for command, offset in load_commands(image):
        if command == LC_CODE_SIGNATURE:
            start, length = struct.unpack_from("<2I", image, offset + 8)
            if start + length > len(image):
                raise ValueError("the signature reaches past the end of the file")
            return image[start:start + length]
    return None


def code_offset(image):
    """Where the __text section, the program's code, starts in the file."""
    for command, offset in load_commands(image):
        if command == LC_SEGMENT_64:
            sections = struct.unpack_from("<I", image, offset + 64)[0]
            for index in range(sections):
                section = offset + 72 + 80 * index
                if image[section:section + 16].rstrip(b"\0") == b"__text":
                    return struct.unpack_from("<I", image, section + 48)[0]
    raise ValueError("no __text section")


def code_directory(signature):
    """The code directory blob of a signature's superblob (big-endian, as Apple writes it)."""
    magic, _, count = struct.unpack_from(">3I", signature, 0)
    if magic != CSMAGIC_EMBEDDED_SIGNATURE:
        raise ValueError("the signature is no embedded signature")
    for index in range(count):
        slot, offset = struct.unpack_from(">2I", signature, 12 + 8 * index)
        if slot == CSSLOT_CODEDIRECTORY:
            if struct.unpack_from(">I", signature, offset)[0] != CSMAGIC_CODEDIRECTORY:
                raise ValueError("the code directory slot holds something else")
            return signature[offset:]
    raise ValueError("the signature has no code directory")


def problems_with(image):
    """What is wrong with the pages' hashes: a line each, none when every page matches."""
    signature = signature_of(image)
    if signature is None:
        return None
    directory = code_directory(signature)
    (_, _, _, _, hash_offset, _, _, code_slots, code_limit, hash_size, hash_type, _,
     page_shift) = struct.unpack_from(">9I4B", directory, 0)
    if hash_type not in HASHES or HASHES[hash_type][1] != hash_size:
        return [f"hash type {hash_type} of {hash_size} bytes is not one macOS takes"]
    page = 1 << page_shift
    problems = []
    if code_slots != (code_limit + page - 1) // page:
        problems.append(f"{code_slots} page hashes for {code_limit} bytes of {page}-byte pages")
    for index in range(code_slots):
        data = image[index * page:min((index + 1) * page, code_limit)]
        want = directory[hash_offset + index * hash_size:hash_offset + (index + 1) * hash_size]
        if hashlib.new(HASHES[hash_type][0], data).digest() != want:
            problems.append(f"page {index} (bytes {index * page} on) does not match its hash")
    return problems


def main():
    flipped = sys.argv[1] == "--flipped"
    path, arch = sys.argv[1 + flipped], sys.argv[2 + flipped]
    with open(path, "rb") as file:
        image = file.read()
    if flipped:
        copy = bytearray(image)
        copy[code_offset(image)] ^= 0x01
        if problems_with(bytes(copy)):
            print(f"{path} with a byte of its code flipped: refused, as macOS would refuse it")
            return 0
        print(f"{path} with a byte of its code flipped: passed the check, which it must not")
        return 1
    try:
        problems = problems_with(image)
    except (ValueError, struct.error) as fault:
        problems = [str(fault)]
    if problems is None:
        if arch == "arm64":
            problems = ["no code signature, which Apple silicon needs to run it"]
        else:
            print(f"{path}: no code signature, which an Intel Mac does without")
            return 0
    if problems:
        print(f"{path}: its code signature does not hold:\n  " + "\n  ".join(problems))
        return 1
    print(f"{path}: every page matches its code signature's hash")
    return 0


if __name__ == "__main__":
    sys.exit(main())
