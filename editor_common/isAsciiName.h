#pragma once

#include <QString>

// The one check of a name the user typed for the instrument (the multi's name, a stored voice's
// name): the instrument shows a backslash where a yen sign was typed, so every U+00A5 in `name`
// becomes '\'; then true only when every character is below 128.
bool isAsciiName(QString& name);
