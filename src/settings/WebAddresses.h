#pragma once

#include <QString>

class TRegistry;

// The addresses the program reaches outside itself: the update server, the
// product's home page (with the forum below it) and the author's mail
// address. The built-in ones are the project's (CMakeLists.txt), which the
// AppStream file and the package name too; all go by https. Each can be changed in the registry, key
// "Software\quillforge\Tonaris\Internet", values "UpdateServer", "HomePage"
// and "Mail" (current user first, then the system hive); an empty or missing
// value takes the built-in address.
struct TWebAddresses {
    QString UpdateServer;
    QString HomePage;
    QString Mail;

    static TWebAddresses Defaults();
    static TWebAddresses Load(const TRegistry &registry);

    // "mailto:" + address + "?subject=[" + version + "] Tonaris"
    QString MailUrl(const QString &version) const;
    // The home page + "/forum/"
    QString ForumUrl() const;
};

// The key of the addresses.
inline const char *WebAddressesKey = "Software\\quillforge\\Tonaris\\Internet";
