// Time, ShowProperties, AnimationCloseForm and FolderCheck.

#include "Bin.h"
#include "BinBackend.h"
#include "Utilities.h"
#include "platform/AppFolder.h"

#include <QDir>
#include <QFileInfo>
#include <array>
#include <cstdio>

namespace {

// One closing effect: its length in milliseconds and the flags given to the backend's Animate.
struct TAnimation {
    int DurationMs;
    uint32_t Flags;
};

// By animation kind 1..6.
constexpr std::array<TAnimation, 6> Animations = {{
    {200, Bin::AnimateHide | Bin::AnimateSlide | Bin::AnimateCenter},
    {200, Bin::AnimateHide | Bin::AnimateSlide | Bin::AnimateVerticalNegative},
    {200, Bin::AnimateHide | Bin::AnimateSlide | Bin::AnimateVerticalPositive},
    {200, Bin::AnimateHide | Bin::AnimateSlide | Bin::AnimateHorizontalNegative},
    {200, Bin::AnimateHide | Bin::AnimateSlide | Bin::AnimateHorizontalPositive},
    {350, Bin::AnimateHide | Bin::AnimateBlend},
}};

} // namespace

namespace Bin {

void CheckFolders(const QString &programDir)
{
    const QString folder = AppFolder::ApplicationFolderFor(programDir);
    for (const char *name : {"database", "download", "playlist"}) {
        // Each name is appended to folder as it stands, so any separator comes from folder.
        const QString path = folder + QLatin1String(name);
        // An existing folder is kept; mkdir makes only the last level, so without the application
        // folder none of the three is made.
        if (!QFileInfo(path).isDir())
            QDir().mkdir(path); // a folder that cannot be made stays missing
    }
}

} // namespace Bin

extern "C" {

const char *Time(int32_t seconds)
{
    // Owned here and valid until the next call; callers copy it at once.
    static char text[32];
    // For 3725 this gives 1, 2 and 5, written 1:02:05; below an hour, 125 gives 2:05, with the
    // minutes unpadded.
    const int32_t hours = seconds / 3600;
    const int32_t minutes = (seconds % 3600) / 60;
    const int32_t secs = seconds % 60;
    const char *secondsZero = secs < 10 ? "0" : "";
    if (hours >= 1)
        std::snprintf(text, sizeof text, "%d:%s%d:%s%d", int(hours), minutes < 10 ? "0" : "", int(minutes), secondsZero,
                      int(secs));
    else
        std::snprintf(text, sizeof text, "%d:%s%d", int(minutes), secondsZero, int(secs));
    return text;
}

bool ShowProperties(TWindowHandle owner, const char *path)
{
    const QString text = path ? QString::fromUtf8(path) : QString();
    // A null, empty or missing path fails without asking the backend; a relative one is made
    // absolute against the working folder.
    if (text.isEmpty() || !QFileInfo::exists(text))
        return false;
    return BinBackend().ShowProperties(owner, QFileInfo(text).absoluteFilePath());
}

void AnimationCloseForm(int32_t kind, TWindowHandle window)
{
    // Kinds outside 1..6 do nothing; kind 1 is the centre collapse and kind 6 the 350 ms fade.
    if (kind < 1 || kind > int32_t(Animations.size()))
        return;
    const TAnimation &animation = Animations[size_t(kind - 1)];
    BinBackend().Animate(window, animation.DurationMs, animation.Flags);
}

void FolderCheck(void)
{
    Bin::CheckFolders(AppFolder::ProgramFolder());
}

} // extern "C"
