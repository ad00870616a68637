#!/usr/bin/env bash
# Regenerates the audio fixtures in tests/data/audio with real encoders
# (lame, oggenc, flac, mpcenc, ffmpeg, opusenc, wavpack; installed here when
# missing). The tests
# use the committed files; run this only to make them anew. Every file is a
# second or two of a quiet tone at a low bitrate, a few KB, tagged with the
# texts the tests expect (Polish letters included).
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
"$here/../../scripts/need" lame vorbis-tools flac musepack-tools ffmpeg opus-tools wavpack
out="$here/audio"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$out"

title='Zażółć gęślą jaźń'
artist='Łódź Śpiewa'
album='Żółty album'
year=2004
comment='Próba ąćęłńóśźż'

tone() { # rate channels seconds file
    ffmpeg -v error -y -f lavfi -i "sine=frequency=440:duration=$3:sample_rate=$1" \
        -af volume=0.1 -ac "$2" -ar "$1" -c:a pcm_s16le "$4"
}

tone 22050 1 1.5 "$work/t22m.wav"
tone 44100 1 1.5 "$work/t44m.wav"
tone 44100 2 1.0 "$work/t44s.wav"
tone 8000 1 1.0 "$work/t8m.wav"

# MP3: LAME VBR -V 2 (MPEG-2 at 22.05 kHz), ID3v2.3 in UTF-16 with every field.
lame --quiet -V 2 --resample 22.05 --id3v2-only --id3v2-utf16 \
    --tt "$title" --ta "$artist" --tl "$album" --ty "$year" --tg Rock --tn 3 --tc "$comment" \
    "$work/t44m.wav" "$out/lame-v2.mp3"

# MP3: LAME CBR 32 kbit/s, ID3v1.1 only, genre byte 50 (Darkwave).
lame --quiet -b 32 --cbr -m m --id3v1-only \
    --tt "Cisza" --ta "Artysta" --tl "Album" --ty 1999 --tg 50 --tn 7 --tc "komentarz" \
    "$work/t44m.wav" "$out/lame-cbr-id3v1.mp3"

# MP3: LAME ABR 40 kbit/s, no tag; then an ID3v2.3 tag whose genre is the
# numeric reference "(17)" and whose track is "05/12".
lame --quiet --abr 40 -m m "$work/t44m.wav" "$work/abr.mp3"
ffmpeg -v error -y -i "$work/abr.mp3" -c copy -map_metadata -1 -write_xing 0 -id3v2_version 3 \
    -metadata title="$title" -metadata genre="(17)" -metadata track="05/12" "$work/abr-tagged.mp3"
# ffmpeg copies the frames but not LAME's own header frame: put the tag in
# front of LAME's file.
read -r b6 b7 b8 b9 < <(od -An -tu1 -j6 -N4 "$work/abr-tagged.mp3")
size=$((10 + (b6 << 21) + (b7 << 14) + (b8 << 7) + b9))
{ head -c "$size" "$work/abr-tagged.mp3"; cat "$work/abr.mp3"; } > "$out/lame-abr-tcon.mp3"

# Ogg Vorbis: quality 0, mono 44.1 kHz, every field.
oggenc -Q -q 0 -t "$title" -a "$artist" -l "$album" -d "$year" -G "Acid Punk" -N 3 \
    -c "comment=$comment" "$work/t44m.wav" -o "$out/oggenc-q0.ogg"

# FLAC: 8 kHz 16 bit mono, every field.
flac --silent -8 -f \
    --tag="TITLE=$title" --tag="ARTIST=$artist" --tag="ALBUM=$album" --tag="DATE=$year" \
    --tag="GENRE=Polka" --tag="TRACKNUMBER=03" --tag="COMMENT=$comment" \
    "$work/t8m.wav" -o "$out/flac-8k.flac"

# Musepack SV8, --telephone, APEv2 tag; the same bytes as .mpp and .mp+.
mpcenc --silent --overwrite --telephone \
    --tag "Title=$title" --tag "Artist=$artist" --tag "Album=$album" --tag "Year=$year" \
    --tag "Genre=Jazz" --tag "Track=3" --tag "Comment=$comment" \
    "$work/t44s.wav" "$out/mpcenc-telephone.mpc"
cp "$out/mpcenc-telephone.mpc" "$out/mpcenc-telephone.mpp"
cp "$out/mpcenc-telephone.mpc" "$out/mpcenc-telephone.mp+"

# WMA: wmav2 32 kbit/s, 22.05 kHz mono, ASF tags.
ffmpeg -v error -y -i "$work/t22m.wav" -c:a wmav2 -b:a 32k \
    -metadata title="$title" -metadata artist="$artist" -metadata album="$album" \
    -metadata WM/Year="$year" -metadata genre="Blues" -metadata track=3 -metadata comment="$comment" \
    "$out/ffmpeg-wmav2.wma"

# WAV: PCM 8 bit, 8 kHz mono, half a second, RIFF INFO tags.
ffmpeg -v error -y -i "$work/t8m.wav" -t 0.5 -c:a pcm_u8 \
    -metadata title="$title" -metadata artist="$artist" -metadata album="$album" \
    -metadata date="$year" -metadata genre="Blues" -metadata track=3 -metadata comment="$comment" \
    "$out/ffmpeg-pcm8-info.wav"

# AAC: raw ADTS, AAC-LC 32 kbit/s, 22.05 kHz mono, ID3v2 tag in front.
ffmpeg -v error -y -i "$work/t22m.wav" -c:a aac -b:a 32k -f adts -write_id3v2 1 \
    -metadata title="$title" -metadata artist="$artist" -metadata album="$album" \
    -metadata date="$year" -metadata genre="Pop" -metadata track=3 -metadata comment="$comment" \
    "$out/ffmpeg-adts.aac"

# MP4 (.m4a): AAC-LC 32 kbit/s, 22.05 kHz mono, iTunes-style items.
ffmpeg -v error -y -i "$work/t22m.wav" -c:a aac -b:a 32k -map_metadata -1 \
    -metadata title="$title" -metadata artist="$artist" -metadata album="$album" \
    -metadata date="$year" -metadata genre="Reggae" -metadata track=3/9 -metadata comment="$comment" \
    -fflags +bitexact "$out/ffmpeg-aac.m4a"

# MP4 (.m4a): Apple Lossless, 16 bit, 8 kHz mono, one second.
ffmpeg -v error -y -i "$work/t8m.wav" -c:a alac -map_metadata -1 \
    -metadata title="$title" -metadata artist="$artist" -metadata album="$album" \
    -metadata date="$year" -metadata genre="Jazz" -metadata track=3 -metadata comment="$comment" \
    -fflags +bitexact "$out/ffmpeg-alac.m4a"

# Opus: opusenc 16 kbit/s VBR from a 44.1 kHz source (the stream decodes at
# 48 kHz; the header keeps 44100 as the input rate), every field.
opusenc --quiet --bitrate 16 --title "$title" --artist "$artist" --album "$album" --date "$year" \
    --genre "Ambient" --tracknumber 3 --comment "comment=$comment" "$work/t44m.wav" "$out/opusenc-16k.opus"

# WavPack: lossless, very high mode, 8 kHz 16 bit mono, APEv2 tag; and a
# hybrid (lossy) file of 24 kbit/s with an ID3v1 tag added by the tagger.
wavpack -q -y -hh -w "Title=$title" -w "Artist=$artist" -w "Album=$album" -w "Year=$year" \
    -w "Genre=Folk" -w "Track=3" -w "Comment=$comment" "$work/t8m.wav" -o "$out/wavpack-hh.wv"
wavpack -q -y -b24 -w "Title=Szum" -w "Artist=Artysta" -w "Track=7" "$work/t22m.wav" -o "$out/wavpack-hybrid.wv"

# AIFF: PCM 16 bit big-endian, 8 kHz mono, half a second, ID3v2.3 chunk.
ffmpeg -v error -y -i "$work/t8m.wav" -t 0.5 -c:a pcm_s16be -map_metadata -1 -write_id3v2 1 -id3v2_version 3 \
    -metadata title="$title" -metadata artist="$artist" -metadata album="$album" \
    -metadata date="$year" -metadata genre="Soul" -metadata track=3 -metadata comment="$comment" \
    -fflags +bitexact "$out/ffmpeg-pcm16.aiff"
# AIFF-C (.aif): 16 bit little-endian ("sowt"), no tag.
ffmpeg -v error -y -i "$work/t8m.wav" -t 0.5 -c:a pcm_s16le -map_metadata -1 -fflags +bitexact \
    "$out/ffmpeg-sowt.aif"

# The plain files the library tests copy into their folder trees and tag
# themselves (tiny.<extension>): half a second of tone, no tags, one per format
# TagLib writes.
tone 22050 1 0.5 "$work/tiny.wav"
tone 8000 1 0.5 "$work/tiny8.wav"
tone 44100 1 0.5 "$work/tiny44.wav"
lame --quiet -b 32 --cbr -m m "$work/tiny.wav" "$out/tiny.mp3"
oggenc -Q -q 0 "$work/tiny.wav" -o "$out/tiny.ogg"
flac --silent -8 -f --no-padding "$work/tiny8.wav" -o "$out/tiny.flac"
mpcenc --silent --overwrite --telephone "$work/tiny44.wav" "$out/tiny.mpc"
ffmpeg -v error -y -i "$work/tiny.wav" -c:a wmav2 -b:a 32k -map_metadata -1 -fflags +bitexact "$out/tiny.wma"
ffmpeg -v error -y -i "$work/tiny8.wav" -c:a pcm_u8 -map_metadata -1 -fflags +bitexact "$out/tiny.wav"
ffmpeg -v error -y -i "$work/tiny.wav" -c:a aac -b:a 32k -map_metadata -1 -fflags +bitexact "$out/tiny.m4a"
opusenc --quiet --bitrate 16 "$work/tiny.wav" "$out/tiny.opus"
wavpack -q -y "$work/tiny8.wav" -o "$out/tiny.wv"
ffmpeg -v error -y -i "$work/tiny8.wav" -c:a pcm_s16be -map_metadata -1 -fflags +bitexact "$out/tiny.aiff"
ffmpeg -v error -y -i "$work/tiny8.wav" -c:a pcm_s16le -map_metadata -1 -fflags +bitexact "$out/tiny.aif"

ls -l "$out"
