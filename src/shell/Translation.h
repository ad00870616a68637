#pragma once

class QCoreApplication;

// Qt's own texts (the buttons of message boxes, file choosers, the context
// menus of edits) in Polish, whatever the system's language: the program
// speaks Polish throughout. Returns whether Qt's Polish translation was
// found; without it Qt's texts stay English.
bool InstallPolishTranslation(QCoreApplication &application);
