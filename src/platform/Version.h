#pragma once

#include <QString>

// The program's version, made once from the build's project version.
namespace Version {

// "3.02"
QString Text();
// "Tonaris wersja 3.02"
QString Title();

} // namespace Version
