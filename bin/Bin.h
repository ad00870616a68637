#pragma once

// The companion library's twelve exports, with C linkage. Text arguments are
// NUL-terminated narrow texts (UTF-8 here); window handles are native ids.

#include <stdint.h>
#ifndef __cplusplus
#include <stdbool.h>
#endif

#if defined(BIN_BUILDING)
#define BIN_EXPORT __attribute__((visibility("default")))
#else
#define BIN_EXPORT
#endif

#ifdef __cplusplus
extern "C" {
#endif

typedef uintptr_t TWindowHandle;

// Player commands; kind is a TPlayerKind (0 foobar2000, 1 Windows Media
// Player, 2 Winamp; anything else does nothing).
BIN_EXPORT void gPlay(int32_t kind);
BIN_EXPORT void gPause(int32_t kind);
BIN_EXPORT void gStop(int32_t kind);
BIN_EXPORT void gPrev(int32_t kind);
BIN_EXPORT void gNext(int32_t kind);
BIN_EXPORT void gConfig(TWindowHandle owner, const char *playerPath, int32_t kind);
BIN_EXPORT void gPlaySong(TWindowHandle owner, const char *playerPath, const char *folder, const char *fileName,
                          int32_t kind);
BIN_EXPORT void gAddSong(TWindowHandle owner, const char *playerPath, const char *folder, const char *fileName,
                         int32_t kind);

// Utilities.
BIN_EXPORT const char *Time(int32_t seconds);
BIN_EXPORT bool ShowProperties(TWindowHandle owner, const char *path);
BIN_EXPORT void AnimationCloseForm(int32_t kind, TWindowHandle window);
BIN_EXPORT void FolderCheck(void);

#ifdef __cplusplus
}
#endif
