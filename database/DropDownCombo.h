#pragma once

#include <QComboBox>

#include <functional>

// A combo box that runs `onDropDown` just before its list opens, so the list can be filled
// with what is current then.
class TDropDownComboBox : public QComboBox
{
public:
    using QComboBox::QComboBox;
    std::function<void()> onDropDown;

    void showPopup() override
    {
        if (onDropDown)
            onDropDown();
        QComboBox::showPopup();
    }
};
