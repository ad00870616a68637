#!/usr/bin/env python3
"""Writes the cover pictures of the decoding budget tests into covers/.

Each declares far more work than its few bytes hold:
  bomb-65000.jpg       baseline JPEG of 65,000 x 65,000 pixels in ~150 bytes
  bomb-65000.bmp       bitmap header of 65,000 x 65,000 pixels, no pixels
  scans-500.jpg        progressive 64 x 64 JPEG with 500 scans
  scans-50.jpg         the same picture with 50 scans (within the budget)

Run it again only to change them; the files are committed.
"""
import os
import struct

HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "covers")


def segment(marker, body):
    return bytes([0xFF, marker]) + struct.pack(">H", len(body) + 2) + body


def dqt():
    return segment(0xDB, bytes([0x00]) + bytes([1] * 64))


def sof(marker, width, height):
    # One component (grey), id 1, no subsampling, table 0.
    return segment(marker, struct.pack(">BHHB", 8, height, width, 1) + bytes([1, 0x11, 0]))


def dht_single_dc():
    # DC table 0 with one code: length 1, symbol 0 (no difference).
    return segment(0xC4, bytes([0x00]) + bytes([1] + [0] * 15) + bytes([0]))


def dht_single_ac():
    # AC table 0 with one code: length 1, symbol 0x00 (end of block).
    return segment(0xC4, bytes([0x10]) + bytes([1] + [0] * 15) + bytes([0]))


def sos(ss, se, ah, al):
    return segment(0xDA, bytes([1, 1, 0x00, ss, se, (ah << 4) | al]))


def bomb_jpeg():
    data = b"\xFF\xD8" + dqt() + sof(0xC0, 65000, 65000) + dht_single_dc() + dht_single_ac()
    data += sos(0, 63, 0, 0) + bytes(8) + b"\xFF\xD9"
    return data


def scans_jpeg(count):
    # 64 x 64 grey: 64 blocks, one bit each in a DC scan. Every scan after
    # the first repeats the DC scan, which a decoder takes as a refinement
    # with nothing new and reads through.
    data = b"\xFF\xD8" + dqt() + sof(0xC2, 64, 64) + dht_single_dc()
    for _ in range(count):
        data += sos(0, 0, 0, 0) + bytes(8)
    return data + b"\xFF\xD9"


def bomb_bmp():
    width = height = 65000
    row = (width * 3 + 3) // 4 * 4
    header = struct.pack("<2sIHHI", b"BM", 54 + row * height & 0xFFFFFFFF, 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, 0, 2835, 2835, 0, 0)
    return header + info + bytes(6)


def main():
    os.makedirs(HERE, exist_ok=True)
    files = {
        "bomb-65000.jpg": bomb_jpeg(),
        "bomb-65000.bmp": bomb_bmp(),
        "scans-500.jpg": scans_jpeg(500),
        "scans-50.jpg": scans_jpeg(50),
    }
    for name, data in files.items():
        with open(os.path.join(HERE, name), "wb") as out:
            out.write(data)
        print(name, len(data), "bytes")


if __name__ == "__main__":
    main()
