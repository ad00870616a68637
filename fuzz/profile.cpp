// The profile parser with reads and writes: the file as given, then a series
// of writes and outside changes. After a step, everything the profile
// layer answers from its cached parse must equal what a fresh parse of the
// file on disk answers; a write that is refused must leave the file as it
// was.
//
// Input: a step count byte, the steps (an operation byte and its texts), then
// the file.

#include "FuzzSupport.h"

#include "platform/Error.h"
#include "platform/ProfileFile.h"

#include <QFile>
#include <QList>
#include <QPair>

#include <cstdio>
#include <unistd.h>

namespace {

// Every answer the layer gives about the file: sections, keys, lines and the
// values as text and number.
QString Answers(const TProfileFile &file)
{
    QString out;
    const QStringList sections = file.ReadSections();
    for (const QString &section : sections) {
        out += QStringLiteral("[%1] exists=%2\n").arg(Fuzz::Shown(section)).arg(file.SectionExists(section));
        out += QStringLiteral("  lines ") + file.ReadSectionLines(section).join(u'|') + u'\n';
        for (const QString &key : file.ReadSectionKeys(section)) {
            out += QStringLiteral("  %1 exists=%2 text=%3 number=%4\n")
                       .arg(Fuzz::Shown(key))
                       .arg(file.KeyExists(section, key))
                       .arg(Fuzz::Shown(file.ReadString(section, key, QStringLiteral("<none>"))))
                       .arg(file.ReadInteger(section, key, -7));
        }
    }
    return out;
}

void ExpectCacheAgrees(const TProfileFile &file, const QString &step)
{
    const QString cached = Answers(file);
    TProfileFile::DropCache();
    const QString fresh = Answers(file);
    FUZZ_CHECK(cached == fresh,
               QStringLiteral("after %1\n--- from the cache\n%2--- from a fresh parse\n%3").arg(step, cached, fresh));
}

// Runs a write; a refused one (TError) must not have changed the file.
template <typename Write>
void Attempt(const QString &path, Write write)
{
    const QByteArray before = Fuzz::ReadFile(path);
    const bool existed = QFile::exists(path);
    try {
        write();
    } catch (const TError &) {
        FUZZ_CHECK(Fuzz::ReadFile(path) == before && QFile::exists(path) == existed,
                   QStringLiteral("a refused write changed the file"));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Fuzz::TInput input(data, size);
    const QString folder = Fuzz::ScratchFolder();
    const QString path = folder + QStringLiteral("file.ini");

    struct TStep {
        uint8_t Operation;
        QString A, B, C;
        QByteArray Bytes;
        uint32_t Number;
    };
    QList<TStep> steps;
    const int count = input.Byte() % 12;
    for (int i = 0; i < count; ++i) {
        TStep step;
        step.Operation = input.Byte();
        step.A = input.Text();
        step.B = input.Text();
        step.C = input.Text();
        step.Number = input.Number();
        steps.append(step);
    }
    const QByteArray file = input.Rest();
    Fuzz::WriteFile(path, file);

    TProfileFile::DropCache();
    TProfileFile profile(path);
    ExpectCacheAgrees(profile, QStringLiteral("the first read"));

    for (const TStep &step : steps) {
        QString what;
        switch (step.Operation % 9) {
        case 0:
            what = QStringLiteral("WriteString(%1, %2, %3)")
                       .arg(Fuzz::Shown(step.A), Fuzz::Shown(step.B), Fuzz::Shown(step.C));
            Attempt(path, [&] { profile.WriteString(step.A, step.B, step.C); });
            break;
        case 1:
            what = QStringLiteral("WriteStrings(%1, %2=%3, %3=%2)")
                       .arg(Fuzz::Shown(step.A), Fuzz::Shown(step.B), Fuzz::Shown(step.C));
            Attempt(path, [&] { profile.WriteStrings(step.A, {{step.B, step.C}, {step.C, step.B}}); });
            break;
        case 2:
            what = QStringLiteral("WriteInteger(%1, %2, %3)")
                       .arg(Fuzz::Shown(step.A), Fuzz::Shown(step.B))
                       .arg(int32_t(step.Number));
            Attempt(path, [&] { profile.WriteInteger(step.A, step.B, int32_t(step.Number)); });
            break;
        case 3:
            what = QStringLiteral("DeleteKey(%1, %2)").arg(Fuzz::Shown(step.A), Fuzz::Shown(step.B));
            profile.DeleteKey(step.A, step.B);
            break;
        case 4:
            what = QStringLiteral("EraseSection(%1)").arg(Fuzz::Shown(step.A));
            Attempt(path, [&] { profile.EraseSection(step.A); });
            break;
        case 5: {
            // Another program rewrites the file in place (same inode), maybe
            // to the same size, within the same clock tick.
            what = QStringLiteral("an outside rewrite in place");
            QFile out(path);
            if (out.open(QIODevice::ReadWrite)) {
                const QByteArray bytes = step.C.toUtf8();
                out.write(bytes);
                out.resize(step.Number % 2 ? qMax<qint64>(out.size(), bytes.size()) : bytes.size());
            }
            break;
        }
        case 6: {
            what = QStringLiteral("an outside replace by rename");
            const QString other = folder + QStringLiteral("other.ini");
            Fuzz::WriteFile(other, step.C.toUtf8());
            ::rename(QFile::encodeName(other).constData(), QFile::encodeName(path).constData());
            break;
        }
        case 7:
            what = QStringLiteral("DeleteFile");
            TProfileFile::DeleteFile(path);
            break;
        default:
            // Reads only: they fill the cache the next step works on.
            what = QStringLiteral("reads of %1 / %2").arg(Fuzz::Shown(step.A), Fuzz::Shown(step.B));
            profile.ReadString(step.A, step.B);
            profile.ReadSectionKeys(step.A);
            break;
        }
        // Most steps are checked at once; some go on with the cached parse
        // as it stands, so later steps also work on a parse that has been
        // through several changes.
        if (!(step.Number & 0x100) || &step == &steps.last())
            ExpectCacheAgrees(profile, what);
        else
            Answers(profile);
    }
    return 0;
}
