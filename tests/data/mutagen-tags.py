#!/usr/bin/env python3
"""Prints the tags of an audio file as mutagen reads them, for the audio
binding's tests: one JSON object with title, artist, album, year, genre,
comment and track as the file stores them (empty where it has none), the
track of an MP4 file as "number/total", the stream's length in seconds and
the kind of file mutagen took it for. Usage: mutagen-tags.py FILE"""
import json
import sys

import mutagen

path = sys.argv[1]
audio = mutagen.File(path)
if audio is None:
    print(json.dumps({"kind": ""}))
    sys.exit(0)
tags = audio.tags
kind = type(audio).__name__


def first(*keys):
    if tags is None:
        return ""
    for key in keys:
        if key in tags:
            value = tags[key]
            if hasattr(value, "text"):  # an ID3 frame
                return " / ".join(str(v) for v in value.text)
            if isinstance(value, list):
                return " / ".join(str(v) for v in value)
            return str(value)
    return ""


if kind == "MP4":
    track = ""
    if tags is not None and "trkn" in tags:
        number, total = tags["trkn"][0]
        track = "%d/%d" % (number, total)
    fields = dict(title=first("\xa9nam"), artist=first("\xa9ART"), album=first("\xa9alb"), year=first("\xa9day"),
                  genre=first("\xa9gen"), comment=first("\xa9cmt"), track=track)
elif kind in ("AIFF", "MP3"):
    comment = ""
    if tags is not None:
        comments = [f for f in tags.getall("COMM") if not f.desc]
        comment = " / ".join(str(t) for t in comments[0].text) if comments else ""
    fields = dict(title=first("TIT2"), artist=first("TPE1"), album=first("TALB"), year=first("TDRC", "TYER"),
                  genre=first("TCON"), comment=comment, track=first("TRCK"))
elif kind == "WavPack":
    fields = dict(title=first("Title"), artist=first("Artist"), album=first("Album"), year=first("Year"),
                  genre=first("Genre"), comment=first("Comment"), track=first("Track"))
else:  # Vorbis comments (Opus, Vorbis, FLAC)
    fields = dict(title=first("title"), artist=first("artist"), album=first("album"), year=first("date"),
                  genre=first("genre"), comment=first("comment", "description"), track=first("tracknumber"))
fields["kind"] = kind
fields["length"] = audio.info.length
print(json.dumps(fields, ensure_ascii=False))
