/*
 * Passes the parent to the label and adds nothing else.
 */
#include "CFaderTip.h"

CFaderTip::CFaderTip(QWidget* parent)
    : QLabel(parent)
{
}
