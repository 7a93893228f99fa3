#!/usr/bin/python3
"""Prints the known answers that the engine's tests hold the cipher, the CRC
text and the LZO streams against, computed here with tools that share no
code with the engine:

- RIPEMD-256 of the password (the key): PHP's hash("ripemd256", ...), from
  Debian's php-cli;
- AES-256 of single blocks: python3-cryptography (OpenSSL), in ECB mode, with
  the table cipher's chaining written out below;
- CRC-32: Python's binascii; deflate streams: Python's zlib;
- LZO1X-1: python3-lzo (liblzo2's lzo1x_1_compress).

Run it with Debian's /usr/bin/python3 after
`apt-get install python3-cryptography python3-lzo php-cli`. It is not part of
the build or the tests; the tests hold its output as literal bytes.
"""
import base64
import binascii
import subprocess
import zlib

import lzo
from cryptography.hazmat.primitives.ciphers import Cipher, algorithms, modes


def ripemd256(data: bytes) -> bytes:
    script = 'echo hash("ripemd256", hex2bin($argv[1]));'
    out = subprocess.run(["php", "-r", script, data.hex()], check=True, capture_output=True, text=True).stdout
    return bytes.fromhex(out.strip())


def encipher(password: str, plain: bytes) -> bytes:
    """F = E(16 x FF); C = E(P xor F), F = C xor F per whole block; a last
    partial block is xored with E(F)."""
    key = ripemd256(password.encode("latin-1"))
    ecb = Cipher(algorithms.AES(key), modes.ECB()).encryptor()
    e = lambda block: ecb.update(block)
    f = e(b"\xff" * 16)
    out = bytearray()
    at = 0
    while at + 16 <= len(plain):
        c = e(bytes(p ^ x for p, x in zip(plain[at:at + 16], f)))
        f = bytes(a ^ b for a, b in zip(c, f))
        out += c
        at += 16
    if at < len(plain):
        k = e(f)
        out += bytes(p ^ x for p, x in zip(plain[at:], k))
    return bytes(out)


def crc_text(data: bytes) -> str:
    return base64.b64encode((binascii.crc32(data) & 0xFFFFFFFF).to_bytes(4, "little")).decode()


def lzo1x_1(data: bytes) -> bytes:
    return lzo.compress(data, 1, False)


def cpp(data: bytes) -> str:
    return "".join(f"{b:02x}" for b in data)


def show(label: str, data: bytes) -> None:
    print(f"{label} ({len(data)} bytes): {cpp(data)}")


def sample(n: int) -> bytes:
    # encryption_test.cpp's Sample(n): byte i is i * 7 + 3.
    return bytes((i * 7 + 3) & 0xFF for i in range(n))


def lcg(n: int) -> bytes:
    # s = s * 1664525 + 1013904223 mod 2^32 from 1, each byte s >> 24.
    s, out = 1, bytearray()
    for _ in range(n):
        s = (s * 1664525 + 1013904223) & 0xFFFFFFFF
        out.append(s >> 24)
    return bytes(out)


def main() -> None:
    print("== RIPEMD-256 (published vectors, then the keys)")
    for text in ["", "abc", "geheim", "Geheim", "pw"]:
        print(f"  {text!r}: {ripemd256(text.encode()).hex()}")

    print("== RecordCipher, password 'geheim', Sample(n)")
    for n in [1, 15, 16, 17, 33]:
        show(f"  {n}", encipher("geheim", sample(n)))
    show("  empty password, Sample(48)", encipher("", sample(48)))
    show("  255 x 'x', Sample(33)", encipher("x" * 255, sample(33)))

    print("== CRC text")
    for data in [b"", b"123456789", lcg(300)]:
        print(f"  {cpp(data[:12])}.. ({len(data)} bytes): {crc_text(data)}")

    print("== LZO1X-1")
    show("  kurz\\0zwei", lzo1x_1(b"kurz\0zwei"))
    for n in [4, 238, 239, 273, 274, 300, 528, 529, 1000]:
        out = lzo1x_1(lcg(n))
        literal_only = out[-3:] == b"\x11\x00\x00" and out[-3 - n:-3] == lcg(n)
        print(f"  lcg({n}): {len(out)} bytes, head {cpp(out[:len(out) - n - 3])}, literals only: {literal_only}")

    print("== old encrypted table 'Geheim' (Name string(20), Zahl integer, Notiz memo; version 1.2)")
    anna = b"Anna".ljust(21, b"\0") + (7).to_bytes(4, "little")
    bert = b"Bert".ljust(21, b"\0") + bytes(4)
    for label, plain in [("Anna, 7", anna), ("Bert, NULL", bert)]:
        show(f"  field data {label}", plain)
        show(f"  enciphered {label}", encipher("Geheim", plain))
        print(f"  CRC text {label}: {crc_text(plain)}")
    for value in [b"kurz\0zwei", b"Zeile 1\r\nZeile 2\r\n"]:
        z = zlib.compress(value)
        show(f"  zlib {value!r}", z)
        show(f"  enciphered zlib {value!r}", encipher("Geheim", z))
        show(f"  LZO1X-1 {value!r}", lzo1x_1(value))
        show(f"  enciphered LZO1X-1 {value!r}", encipher("Geheim", lzo1x_1(value)))

    print("== memo table 'pw' (Name string(20), Notiz memo)")
    value = b"Hauptstrasse 5, 53111 Bonn"
    show(f"  enciphered {value!r}", encipher("pw", value))
    show(f"  LZO1X-1 {value!r}", lzo1x_1(value))
    show(f"  enciphered LZO1X-1 {value!r}", encipher("pw", lzo1x_1(value)))


if __name__ == "__main__":
    main()
