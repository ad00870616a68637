#pragma once

#include <QList>
#include <QString>

namespace TagLib {
class IOStream;
}

// Facts of a TwinVQ (.vqf) file from the chunks of its header: "COMM" gives
// channels, bitrate and sample rate, "DSIZ" the size of the audio data, and
// the text chunks "NAME" (title), "AUTH" (artist), "COMT" (comment), plus the
// "ALBM", "DATE", "GENR" and "TRCK" chunks some taggers add.
struct TVqfInfo {
    bool Valid = false;
    int Channels = 0;
    int Bitrate = 0;    // kbit/s
    int SampleRate = 0; // Hz
    long long LengthMs = 0;
    QString Version; // "97012000"
    QString Title, Artist, Comment, Album, Year, Genre, Track;
};

TVqfInfo ReadVqf(TagLib::IOStream &stream);

// A text chunk of a TwinVQ file: its id ("NAME", "AUTH", "COMT", "ALBM",
// "DATE", "GENR", "TRCK") and the value it is to hold.
struct TVqfText {
    const char *Id;
    QString Value;
};

// Sets each text chunk of a TwinVQ file to its value, in the order given,
// as TagText::EncodeSingleByte encodes it; an empty value removes the chunk. The year replaces every "DATE" and
// "YEAR" chunk. The chunks are rebuilt as the reader walks them, and the
// file replaced as a whole (a new file, then a rename), the audio data
// untouched. False, with the file left alone, when the reader does not take
// the file or it cannot be written.
bool WriteVqfText(const QString &path, const QList<TVqfText> &texts);
