#pragma once

#include <cstdint>

class QWidget;

namespace NS_Utilities {

// Asked by a selector before a choice made by the user replaces its value: 0 lets the change
// proceed, anything else keeps the old value.
class IConfirmUserAction {
public:
    virtual int32_t confirmUserAction(QWidget* selector, int oldValue, int newValue) = 0;

protected:
    virtual ~IConfirmUserAction() = default;
};

} // namespace NS_Utilities
