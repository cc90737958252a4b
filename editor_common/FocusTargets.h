#pragma once

#include <QMap>

#include <cstdint>

class QWidget;
class TMemProxy;

// The control an editor window gives the focus when the control surface asks for a parameter.

// The key of a parameter address (element, part, parameter) among an editor's bound controls.
int32_t controlKey(int element, int part, int parameter);

// The bound controls of `form` by the key `keyOf` makes of their addresses; the first control in
// the form's order keeps a key that several share. An unbound control (a tab button, a dummy)
// keeps the zero address, which would shadow the parameter there, so it takes no key; nor does a
// text slider unless `withTextSliders`.
QMap<int32_t, QWidget*> focusTargets(QWidget* form, int32_t (*keyOf)(const TMemProxy& control), bool withTextSliders);

// True when the focus already rests on a control bound to the address: a request for it changes
// nothing.
bool focusIsAt(int element, int part, int parameter);
