#!/usr/bin/env python3
"""Writes the seed inputs of the fuzz targets into fuzz/corpus/<target>/.

The seeds are small typical files of each parser (an index, an album
description file, a playlist, a hive, TwinVQ and OptimFROG headers) with a
few steps in front in the layout each target reads (see Fuzz::TInput in
FuzzSupport.h: a step count byte, then per step an operation byte and texts
of one length byte followed by UTF-8). The audio target also replays the
committed audio fixtures of tests/data/audio. Seeds are named seed-*; inputs
of faults found and mended are kept beside them under their own names.
Run this only to make the seeds anew.
"""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))


def text(s):
    b = s.encode("utf-8") if isinstance(s, str) else s
    assert len(b) < 256
    return bytes([len(b)]) + b


def number(n):
    return struct.pack(">I", n & 0xFFFFFFFF)


def cp1250(lines):
    return "".join(line + "\r\n" for line in lines).encode("cp1250")


def utf8bom(lines):
    return b"\xef\xbb\xbf" + "".join(line + "\r\n" for line in lines).encode("utf-8")


def write(target, name, data):
    folder = os.path.join(HERE, "corpus", target)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "seed-" + name), "wb") as f:
        f.write(data)


def steps(*items):
    return bytes([len(items)]) + b"".join(items)


# ---------------------------------------------------------------- audio


def vqf(chunks, audio=b"\x00" * 64):
    header = b"".join(cid + struct.pack(">I", len(body)) + body for cid, body in chunks)
    return b"TWIN97012000" + struct.pack(">I", len(header)) + header + b"DATA" + audio


VQF = vqf([
    (b"COMM", struct.pack(">IIIII", 0, 20, 22, 0, 0)),
    (b"NAME", "Zażółć".encode("cp1250")),
    (b"AUTH", b"Artysta"),
    (b"COMT", b"komentarz"),
    (b"DSIZ", struct.pack(">I", 64)),
])
write("audio", "twinvq.vqf", VQF)
write("audio", "twinvq-utf8.vqf", vqf([
    (b"COMM", struct.pack(">III", 1, 48, 44)),
    (b"ALBM", "Żółty album".encode("utf-8")),
    (b"DATE", b"2004"), (b"GENR", b"Rock"), (b"TRCK", b"3"),
]))
write("audio", "optimfrog.ofr",
      b"OFR " + struct.pack("<IIHBBIHB", 15, 88200, 0, 1, 1, 44100, 0x0150, 2) + b"\x00" * 40)



# MP4 (.m4a) skeletons: the boxes the sample entry reader walks, with an AAC
# decoder configuration (LC; explicitly signalled HE-AAC; an escaped object
# type), an Apple Lossless entry behind a video track, a 64-bit box size and
# the media data before "moov".
def box(kind, body=b""):
    return struct.pack(">I", 8 + len(body)) + kind + body


def large_box(kind, body=b""):
    return struct.pack(">I", 1) + kind + struct.pack(">Q", 16 + len(body)) + body


def descriptor(tag, body):
    return bytes([tag, len(body)]) + body


def esds(config):
    decoder = bytes([0x40, 0x15]) + b"\x00\x03\x00" + struct.pack(">II", 128000, 96000) + descriptor(5, config)
    es = struct.pack(">HB", 1, 0) + descriptor(4, decoder) + descriptor(6, b"\x02")
    return box(b"esds", b"\x00\x00\x00\x00" + descriptor(3, es))


def sound_entry(kind, channels, rate, children=b""):
    return box(kind, b"\x00" * 6 + struct.pack(">HHHIHHHHI", 1, 0, 0, 0, channels, 16, 0, 0, rate << 16) + children)


def track(handler, entry, timescale=44100, duration=44100):
    mdhd = box(b"mdhd", struct.pack(">IIIIIHH", 0, 0, 0, timescale, duration, 0x55C4, 0))
    hdlr = box(b"hdlr", struct.pack(">II", 0, 0) + handler + b"\x00" * 13)
    stsd = box(b"stsd", struct.pack(">II", 0, 1) + entry)
    stbl = box(b"stbl", stsd + box(b"stts", b"\x00" * 8) + box(b"stsz", b"\x00" * 12))
    return box(b"trak", box(b"tkhd", b"\x00" * 84) + box(b"mdia", mdhd + hdlr + box(b"minf", stbl)))


def mp4(tracks, mdat=b"\x00" * 200, moov_first=True, large_moov=False):
    ftyp = box(b"ftyp", b"M4A \x00\x00\x02\x00isomiso2")
    moov_body = box(b"mvhd", b"\x00" * 100) + b"".join(tracks)
    moov = large_box(b"moov", moov_body) if large_moov else box(b"moov", moov_body)
    media = box(b"mdat", mdat)
    return ftyp + (moov + media if moov_first else media + moov)


write("audio", "mp4-aac-lc.m4a", mp4([track(b"soun", sound_entry(b"mp4a", 2, 44100, esds(b"\x12\x10")))]))
# AOT 5 (SBR), 24 kHz core, stereo, 48 kHz output, then AOT 2.
write("audio", "mp4-he-aac-large-moov.m4a",
      mp4([track(b"soun", sound_entry(b"mp4a", 2, 24000, esds(b"\x2b\x11\x88\x00")))], large_moov=True))
# AOT 31 + 6 bits: 42 (USAC), explicit 24-bit rate.
write("audio", "mp4-escaped-object-type.m4a",
      mp4([track(b"soun", sound_entry(b"mp4a", 1, 32000, esds(b"\xf9\x5e\x00\xfa\x00\x20")))]))
write("audio", "mp4-alac-after-video.m4a",
      mp4([track(b"vide", box(b"avc1", b"\x00" * 78)),
           track(b"soun", sound_entry(b"alac", 2, 44100,
                                      box(b"alac", b"\x00" * 4 + struct.pack(">IBBBBBBHIII", 4096, 0, 16, 40, 10, 14,
                                                                            2, 255, 0, 1411200, 44100))))],
          moov_first=False))

# ---------------------------------------------------------------- vqf_write

for i, (chunk, value) in enumerate([(0, "Pieśń o ziemi"), (1, " Łukasz Żółć "), (2, ""),
                                    (3, "Ścieżki"), (4, "1987"), (5, "Trash Metal"), (6, "09")]):
    write("vqf_write", "%d" % i, bytes([chunk]) + text(value) + VQF)

# ---------------------------------------------------------------- profile

INDEX = cp1250(["[Kult]", "1988*Spokojnie*/muzyka/Kult/Spokojnie/*=", "*Tata 2*/muzyka/Kult/Tata 2/*=",
                "[Maanam]", "1983*Nocny patrol*/muzyka/Maanam/Nocny patrol/*="])
ALBUM = cp1250(["[setup]", "Album=Żółta", "Artist=Kult", "Year=2001", "Genre=Rock", "recreate=3",
                "[ranting]", "01 - Wstęp.mp3=4", "02.mp3=0x10", "[statistics]", "x=1"])
write("profile", "index", steps(
    bytes([0]) + text("Kult") + text("2001*Żółta*/m/Żółta/*") + text("") + number(0),
    bytes([3]) + text("kult") + text("*TATA 2*/muzyka/Kult/Tata 2/*") + text("") + number(0x100),
    bytes([5]) + text("") + text("") + text("[Kult]\r\n1988*Spokojnie*/x/*=\r\n") + number(0),
    bytes([0]) + text("Nowy") + text("k") + text(" \"v\" ") + number(0),
) + INDEX)
write("profile", "album", steps(
    bytes([2]) + text("setup") + text("recreate") + text("") + number(0xFFFFFFFF),
    bytes([1]) + text("Setup") + text("Album") + text("Year") + number(0),
    bytes([4]) + text("statistics") + text("") + text("") + number(0),
    bytes([6]) + text("") + text("") + text("[setup]\r\nAlbum=Inny\r\n") + number(0),
) + ALBUM)
write("profile", "utf8", steps(
    bytes([0]) + text("Ελληνικά") + text("ключ") + text("値") + number(0),
    bytes([7]) + text("") + text("") + text("") + number(0),
    bytes([0]) + text("a") + text("b") + text("c") + number(0),
) + utf8bom(["; komentarz", "bez sekcji=1", "[Łódź]", "klucz=wartość", "gołe", "[łódź]", "x=2"]))

# ---------------------------------------------------------------- hive

HIVE = ("Windows Registry Editor Version 5.00\n\n"
        "[HKEY_CURRENT_USER\\Software\\quillforge\\Tonaris\\Options]\n"
        "@=\"domyślna\"\n\"ShowID3\"=dword:00000001\n\"SearchPath\"=\"C:\\\\Muzyka\\\\\\\"nowa\\\"\\n\"\n"
        "\"Binary\"=hex:00,1f,\\\n  a0\n\n"
        "[HKEY_CURRENT_USER\\Software\\quillforge\\Tonaris\\Recent]\n\"1\"=\"Żółta\"\n\n").encode("utf-8")
write("hive", "options", steps(
    bytes([0]) + text("Software\\quillforge\\Tonaris\\Options") + text("Tray") + text("1") + number(0),
    bytes([1]) + text("Software\\quillforge\\Tonaris\\Options") + text("tray") + text("") + number(0xFFFFFFFE),
    bytes([3]) + text("Software\\quillforge\\Tonaris\\Options") + text("ShowID3") + text("") + number(0),
    bytes([4]) + text("Software\\quillforge\\Tonaris\\Recent") + text("") + text("") + number(0),
) + HIVE)
write("hive", "damaged", steps(
    bytes([0]) + text("Software\\x") + text("") + text("a\r\nb\"c\\") + number(0),
    bytes([5]) + text("\\Software\\\\y\\") + text("") + text("") + number(0),
) + HIVE[:120] + b"\xff\xfe garbage\n\"x\"=dword:1\n" + HIVE[120:])

# ---------------------------------------------------------------- album_file

write("album_file", "album", steps(
    bytes([0]) + text("Żółta") + text("Kult") + text("2001") + text("Rock") + number(0),
    bytes([1]) + text(" \"cytat\" ") + text("") + text("") + text("") + number(2),
    bytes([2]) + text("01 - Wstęp.mp3") + text("") + text("") + text("") + number(5),
    bytes([3]) + text("") + text("") + text("") + text("") + number(0),
    bytes([2]) + text(" ;dziwna=nazwa*.mp3 ") + text("") + text("") + text("") + number(0xFFFFFFFF),
    bytes([0]) + text("%%50%") + text("linia\r\ndruga") + text("\x00") + text("Ελληνικά") + number(0),
) + ALBUM)

# ---------------------------------------------------------------- playlist

PLAYLIST = cp1250(["[Kult]", "1988*Spokojnie*/muzyka/Kult/Spokojnie/*01 - Wstęp.mp3*=",
                   "1988*Spokojnie*/muzyka/Kult/Spokojnie/*02.mp3*=", "[Maanam]",
                   "1983*Nocny patrol*/muzyka/Maanam/Nocny patrol/*01.ogg*="])
write("playlist", "playlist", steps(
    bytes([0]) + text("Kult") + text("2001") + text("Żółta") + text("/m/Żółta/") + text("01.mp3"),
    bytes([1]) + text("Kult") + text("1988") + text("Spokojnie") + text("/muzyka/Kult/Spokojnie/") + text("02.mp3"),
    bytes([0]) + text(" [Nowy] ") + text("") + text("a*b=c") + text("/x/%%y/") + text(";z.mp3 "),
    bytes([2]) + text("Maanam") + text("") + text("") + text("") + text(""),
) + PLAYLIST)

# ---------------------------------------------------------------- index_key

write("index_key", "index", steps(
    bytes([0]) + text("Kult") + text("2001") + text("Żółta") + text("/m/Żółta/") + text("01.mp3"),
    bytes([0]) + text("Kult") + text(" 2001") + text("50% * = ;") + text("/m/a=b*c/ ") + text(" x "),
    bytes([0]) + text("Kult") + text("%%41") + text("[x]") + text("\t/m/\r\n/") + text(";r"),
    bytes([1]) + text("kult") + text("1988") + text("Spokojnie") + text("/muzyka/Kult/Spokojnie/") + text(""),
    bytes([2]) + text("Maanam") + text("") + text("Maanam i inni") + text("") + text(""),
    bytes([3]) + text("kult") + text("1996") + text("Tata 2") + text("/muzyka/Kult/Tata 2/") + text(""),
    bytes([3]) + text("Nowy") + text("") + text("*") + text("=") + text(""),
) + INDEX)
