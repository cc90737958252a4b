/*
 * Gives the value tip the plain label it is built on.
 */
#include "CDialTip.h"

CDialTip::CDialTip(QWidget* parent)
    : QLabel(parent)
{
}
