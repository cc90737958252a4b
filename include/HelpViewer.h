#pragma once

#include <QString>

// The help viewer's application identifiers, the product's setting for
// NS_Utilities::ShowHelpDocumentation. The viewer looks for a document beside the library that an
// identifier's last part names: the editor component, beside which the manual is built. Every
// help of the editor (the Help menu's Manual entry, the client services' help topics) asks through
// this one identifier, so that each finds its document in the same folder.
namespace HelpViewer {

// The maker's reverse-domain pattern; the lower-cased title of the help goes into "%1".
inline constexpr char kIdentifierPattern[] = "org.vornproject.helpviewer.%1.vorn_xpq21_genericeditor";

inline QString identifier(const QString& title)
{
    return QString::fromLatin1(kIdentifierPattern).arg(title.toLower());
}

} // namespace HelpViewer
