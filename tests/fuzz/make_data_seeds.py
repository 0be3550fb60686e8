#!/usr/bin/env python3
"""Writes the seed corpora of the piece-set, high-score, number, text-file and
keyboard fuzz targets from the delivered data files."""
import os

here = os.path.dirname(os.path.abspath(__file__))
data = os.path.join(here, "..", "..", "data")


def read(name):
    with open(os.path.join(data, name), "rb") as f:
        return f.read()


def write(target, seeds):
    out = os.path.join(here, "corpus", target)
    os.makedirs(out, exist_ok=True)
    for name, content in seeds.items():
        with open(os.path.join(out, name), "wb") as f:
            f.write(content)


pieces = read("PIECE.DAT")
piece_lines = pieces.split(b"\r\n")[:-1]
write("fuzz_pieceset", {
    "delivered.dat": pieces,
    "short.dat": b"\r\n".join(piece_lines[:31]) + b"\r\n",
    "digit7.dat": pieces.replace(b"11213141", b"11213147", 1),
    "bomb-row0.dat": pieces.replace(piece_lines[-1], b"00000000"),
    "spaces.dat": b"  12.5E1\r\n-3\r\n\x1a11111111\r\n",
})

scores = read("ZYMOLT.DA4")
score_lines = scores.split(b"\r\n")[:-1]
write("fuzz_highscores", {
    "delivered.da4": scores,
    "short.da4": b"\r\n".join(score_lines[:39]) + b"\r\n",
    "huge.da4": b"\r\n".join(
        [b"A", b" 1E30 ", b" 99999 ", b"-1E30 "] * 10) + b"\r\n",
    "long-name.da4": b"\r\n".join([b"N" * 300] + score_lines[1:]) + b"\r\n",
    "eof-byte.da4": scores[:100] + b"\x1a" + scores[100:],
    "bare-lf.da4": scores.replace(b"\r\n", b"\n", 3),
})

write("fuzz_parsenumber", {
    "plain": b" 415 ",
    "fraction": b"-1.5E+3",
    "d-exponent": b"  2.5D-2x",
    "letters": b"  42abc",
    "point": b".5",
    "overflow": b"1E99999",
    "underflow": b"0.000001E-99999",
    "long": b"9" * 400,
    "empty-exponent": b"7E+",
})

write("fuzz_textfile", {
    "crlf": b"one\r\ntwo\r\n\r\nfour",
    "mixed": b"a\rb\nc\r\n\nd\r\r\n",
    "eof-byte": b"line\r\n\x1aafter\r\n",
    "no-end": b"last line without an end",
})

# Keyboard: pairs of (delay in 1/32 ticks, key); key 0 takes a scan code.
def keys(*presses):
    out = bytearray([1, 7])
    for p in presses:
        if isinstance(p, int):
            out += bytes([8, 0, p])
        else:
            for ch in p.encode("latin-1"):
                out += bytes([8, ch])
    return bytes(out)


write("fuzz_keyboard", {
    "name-and-game": keys("ANNA", "\r", "3", 75, 75, 72, 80, 77, "s", 72, 72),
    "backspace-tab": keys("\tAB\b\b\b\t\t", "\r", "9", 80, 80, 80, 80),
    "long-name": keys("ABCDEFGHIJKLMNOP", "\r", "0", "1", 72),
})
