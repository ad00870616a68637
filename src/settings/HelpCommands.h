#pragma once

#include "commands/CommandSet.h"

#include <QObject>

class TAbout;
class TNewVersion;
class TFrameHost;

// Printing the track list, help, contact, web links, the new-version check
// and the about window. Help, mail and web pages are handed to the desktop's
// handler; the addresses come from TWebAddresses.
class THelpCommands : public QObject, public TCommandSet {
    Q_OBJECT

public:
    explicit THelpCommands(TFrameHost &host);
    ~THelpCommands() override;

    void CreateCommands(TCommands &commands) override;

    // "Drukuj": the printer setup, then the track list as one document.
    void PrintTrackList();

private:
    TFrameHost &host_;
    TAbout *about_;
    TNewVersion *newVersion_;
};
