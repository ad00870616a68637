// The hive parser: any bytes are parsed, written and parsed again, and the
// second parse must give the same keys and values with no unreadable line
// (and write the same bytes again). Then the registry works on the file: a
// series of writes, after which a new registry object reading the file must
// answer as the one that wrote it, and every value written reads back.
//
// Input: a step count byte, the steps (an operation byte and its texts), then
// the file.

#include "FuzzSupport.h"

#include "platform/Error.h"
#include "platform/HiveRegistry.h"

#include <QList>

#include <algorithm>

namespace {

using TKeys = QList<THiveRegistry::TKey>;

QString Describe(const TKeys &keys)
{
    QString out;
    for (const THiveRegistry::TKey &key : keys) {
        out += QStringLiteral("[%1]\n").arg(Fuzz::Shown(key.PathText()));
        for (const THiveRegistry::TValue &value : key.Values)
            out += QStringLiteral("  %1 type=%2 dword=%3 text=%4\n")
                       .arg(Fuzz::Shown(value.Name))
                       .arg(int(value.Type))
                       .arg(value.DWord)
                       .arg(Fuzz::Shown(value.Text));
    }
    return out;
}

// The keys with every value read: a parse leaves the lines already in the
// written form unread until a key is used.
TKeys AllRead(TKeys keys)
{
    for (THiveRegistry::TKey &key : keys) {
        if (!key.Raw.isEmpty())
            THiveRegistry::ReadRawValues(key, 0);
    }
    return keys;
}

// The keys as they are written: ordered by path, the default value first.
TKeys InWrittenOrder(TKeys keys)
{
    keys = AllRead(std::move(keys));
    std::stable_sort(keys.begin(), keys.end(), [](const THiveRegistry::TKey &a, const THiveRegistry::TKey &b) {
        const QStringList pa = a.FoldedText().split(QLatin1Char('\\'));
        const QStringList pb = b.FoldedText().split(QLatin1Char('\\'));
        return std::lexicographical_compare(pa.begin(), pa.end(), pb.begin(), pb.end());
    });
    for (THiveRegistry::TKey &key : keys)
        std::stable_partition(key.Values.begin(), key.Values.end(),
                              [](const THiveRegistry::TValue &v) { return v.Name.isEmpty(); });
    return keys;
}

// What a registry object answers about the keys named.
QString Answers(const THiveRegistry &registry, const QStringList &keys)
{
    QString out;
    for (const QString &key : keys) {
        out += QStringLiteral("[%1] exists=%2\n")
                   .arg(Fuzz::Shown(key))
                   .arg(registry.KeyExists(TRegistryRoot::CurrentUser, key));
        for (const QString &name : registry.ValueNames(TRegistryRoot::CurrentUser, key)) {
            bool isText = false;
            bool isNumber = false;
            const QString text = registry.ReadString(TRegistryRoot::CurrentUser, key, name, &isText);
            const int32_t number = registry.ReadInteger(TRegistryRoot::CurrentUser, key, name, &isNumber);
            out += QStringLiteral("  %1 type=%2 text=%3 (%4) number=%5 (%6)\n")
                       .arg(Fuzz::Shown(name))
                       .arg(int(registry.ValueType(TRegistryRoot::CurrentUser, key, name)))
                       .arg(Fuzz::Shown(text))
                       .arg(isText)
                       .arg(number)
                       .arg(isNumber);
        }
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Fuzz::TInput input(data, size);
    struct TStep {
        uint8_t Operation;
        QString Key, Name, Text;
        uint32_t Number;
    };
    QList<TStep> steps;
    const int count = input.Byte() % 8;
    for (int i = 0; i < count; ++i)
        steps.append({input.Byte(), input.Text(), input.Text(), input.Text(), input.Number()});
    const QByteArray bytes = input.Rest();

    // Parse, write, parse again.
    const THiveRegistry::TParsed first = THiveRegistry::Parse(bytes);
    const QByteArray written = THiveRegistry::Serialize(first.Keys);
    const THiveRegistry::TParsed second = THiveRegistry::Parse(written);
    FUZZ_CHECK(second.BadLines == 0,
               QStringLiteral("%1 unreadable lines in\n%2").arg(second.BadLines).arg(QString::fromUtf8(written)));
    FUZZ_CHECK(Describe(AllRead(second.Keys)) == Describe(InWrittenOrder(first.Keys)),
               QStringLiteral("--- parsed\n%1--- parsed again\n%2")
                   .arg(Describe(InWrittenOrder(first.Keys)), Describe(AllRead(second.Keys))));
    FUZZ_CHECK(THiveRegistry::Serialize(second.Keys) == written, QStringLiteral("a second write differs"));

    // The registry on the file.
    const QString path = Fuzz::ScratchFolder() + QStringLiteral("Tonaris.reg");
    Fuzz::WriteFile(path, bytes);
    THiveRegistry registry(path);
    QStringList keys;
    for (const THiveRegistry::TKey &key : first.Keys)
        if (key.PathText().startsWith(QLatin1String("HKEY_CURRENT_USER\\"), Qt::CaseInsensitive))
            keys << key.PathText().mid(18);
    for (const TStep &step : steps) {
        keys << step.Key;
        const TRegistryRoot root = TRegistryRoot::CurrentUser;
        try {
            switch (step.Operation % 6) {
            case 0:
                registry.WriteString(root, step.Key, step.Name, step.Text);
                FUZZ_CHECK(registry.ReadString(root, step.Key, step.Name) == step.Text,
                           QStringLiteral("%1 %2 := %3")
                               .arg(Fuzz::Shown(step.Key), Fuzz::Shown(step.Name), Fuzz::Shown(step.Text)));
                break;
            case 1:
                registry.WriteInteger(root, step.Key, step.Name, int32_t(step.Number));
                FUZZ_CHECK(registry.ReadInteger(root, step.Key, step.Name) == int32_t(step.Number),
                           QStringLiteral("%1 %2 := %3")
                               .arg(Fuzz::Shown(step.Key), Fuzz::Shown(step.Name))
                               .arg(int32_t(step.Number)));
                break;
            case 2:
                registry.DeleteValue(root, step.Key, step.Name);
                break;
            case 3:
                registry.RenameValue(root, step.Key, step.Name, step.Text);
                break;
            case 4:
                registry.DeleteKey(root, step.Key);
                break;
            default:
                registry.CreateKey(root, step.Key);
                break;
            }
        } catch (const TError &) {
            // A hive that cannot be read refuses writes; so does a key the
            // file cannot hold.
        }
        const THiveRegistry fresh(path);
        const QString mine = Answers(registry, keys);
        const QString theirs = Answers(fresh, keys);
        FUZZ_CHECK(mine == theirs, QStringLiteral("--- the writer\n%1--- a new reader\n%2").arg(mine, theirs));
    }
    return 0;
}
