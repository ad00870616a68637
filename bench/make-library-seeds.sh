#!/usr/bin/env bash
# Encodes the seed tracks of the benchmark library into the given folder with
# real encoders (lame, flac, oggenc, mpcenc, ffmpeg, opusenc, wavpack;
# installed here when missing): one second of quiet pink noise over a tone, stereo 44.1 kHz, in every
# format and variant the library holds, and the two pictures (an embedded
# cover and a side folder.jpg). BenchLibrary.h copies these seeds into the
# library and writes distinct tags into every copy; see bench/README.md.
set -euo pipefail
out=$1
"$(dirname "$0")/../scripts/need" lame flac vorbis-tools musepack-tools ffmpeg opus-tools wavpack imagemagick
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

ffmpeg -v error -y -f lavfi -i "anoisesrc=d=1:c=pink:r=44100:a=0.05:seed=7" -f lavfi -i "sine=f=330:d=1:r=44100" \
    -filter_complex "[0][1]amix=inputs=2,aformat=channel_layouts=stereo" -c:a pcm_s16le -map_metadata -1 \
    -fflags +bitexact "$work/src.wav"

# MP3: CBR 192 kbit/s with LAME's Info header and without any (-t), VBR -V 2
# with the Xing header and without it.
lame --quiet -b 192 "$work/src.wav" "$out/mp3-cbr-xing.mp3"
lame --quiet -b 192 -t "$work/src.wav" "$out/mp3-cbr.mp3"
lame --quiet -V 2 "$work/src.wav" "$out/mp3-vbr-xing.mp3"
lame --quiet -V 2 -t "$work/src.wav" "$out/mp3-vbr.mp3"
flac --silent -5 --no-padding "$work/src.wav" -o "$out/flac.flac"
oggenc -Q -q 4 "$work/src.wav" -o "$out/ogg.ogg"
# AAC-LC in an MP4 container, as a store or a ripper writes it.
ffmpeg -v error -y -i "$work/src.wav" -c:a aac -b:a 160k -movflags +faststart "$out/aac.m4a"
ffmpeg -v error -y -i "$work/src.wav" -c:a alac -movflags +faststart "$out/alac.m4a"
opusenc --quiet --bitrate 128 "$work/src.wav" "$out/opus.opus"
wavpack -q -y "$work/src.wav" -o "$out/wv.wv"
ffmpeg -v error -y -i "$work/src.wav" -c:a pcm_s16be "$out/aiff.aiff"
ffmpeg -v error -y -i "$work/src.wav" -c:a wmav2 -b:a 128k "$out/wma.wma"
mpcenc --silent --overwrite --standard "$work/src.wav" "$out/mpc.mpc"
cp "$work/src.wav" "$out/wav.wav"

# The cover embedded in a quarter of the albums (500x500, about 20 KB) and the
# folder.jpg beside the tracks of others.
convert -size 500x500 plasma:red-blue -blur 0x2 -quality 85 "$out/cover.jpg"
convert -size 300x300 gradient:gold-navy -quality 80 "$out/folder.jpg"
