/*
 * Keeps the backend a test installs; without one, BinBackend falls back to the platform's own.
 */
#include "BinBackend.h"

namespace {
TBinBackend *installedBackend = nullptr;
}

TBinBackend &BinBackend()
{
    return installedBackend ? *installedBackend : PlatformBinBackend();
}

TBinBackend *BinSetBackend(TBinBackend *backend)
{
    TBinBackend *previous = installedBackend;
    installedBackend = backend;
    return previous;
}
