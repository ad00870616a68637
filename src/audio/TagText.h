#pragma once

#include "audio/TrackInfo.h"

#include <QByteArrayView>
#include <QString>

namespace TagLib {
class AudioProperties;
class String;
class StringList;
} // namespace TagLib

// Text between TagLib and Qt, the one decoder of single-byte tag text, and
// the record of the tag fields every format family fills.
namespace TagText {

// A TagLib text as a trimmed QString, and a QString as TagLib text.
QString ToQString(const TagLib::String &text);
TagLib::String ToTagString(const QString &text);

// Single-byte tag text (ID3v1, RIFF INFO, TwinVQ header chunks) up to its
// first NUL, trimmed: ASCII as it is, then UTF-8 when the bytes are valid
// UTF-8 (as newer taggers write it), otherwise Windows-1250, the code page
// the files were tagged under.
QString DecodeSingleByte(QByteArrayView bytes);

// Single-byte tag text for a writer: Windows-1250 when that holds the text
// and DecodeSingleByte reads it back (not so for a few runs of capitals,
// such as "ĘŻ", whose Windows-1250 bytes are valid UTF-8), otherwise UTF-8.
QByteArray EncodeSingleByte(const QString &text);

// Makes TagLib read ID3v1 and RIFF INFO text through DecodeSingleByte and
// write it in Windows-1250 (ID3v1: a fixed-width field has no room for
// UTF-8) and through EncodeSingleByte (INFO). Called once before the first
// parse.
void InstallTagLibHandlers();

// Several values of one field joined with " / ", empty values left out.
QString Join(const TagLib::StringList &values);

// The number part of a stored track: "3/12" and "03 of 12" give "3" and "03".
QString TrackText(const QString &stored);

// A year as text, empty for 0.
QString YearText(unsigned int year);

// The tag fields of a file as the track list shows them.
struct TFields {
    QString Title, Artist, Album, Year, Genre, Comment, Track;

    // Fills every empty field from the next tag in order of precedence.
    void Fill(const TFields &next);
};

void SetFields(TTrackInfo &info, const TFields &fields);

// Length in whole seconds, the average bitrate, the sample rate and the
// channels of TagLib's properties.
void SetStream(TTrackInfo &info, const TagLib::AudioProperties *properties);

} // namespace TagText
