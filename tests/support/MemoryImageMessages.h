#pragma once

#include <QString>

// What the memory image tells the user when a map cannot be built, and the caption it shows.
namespace MemoryImageMessages {

inline const QString kCaption = QStringLiteral("PIREL-VORN Tessora");
inline const QString kMultiFailed =
    QStringLiteral("Failed creating memory map!\n - Check your WQEditor folder is installed correctly");
inline const QString kVoiceFailed =
    QStringLiteral("Failed creating voice memory map!\n - Check your WQEditor folder is installed correctly");

} // namespace MemoryImageMessages
