#pragma once

#include <QComboBox>
#include <QSignalBlocker>
#include <QStringList>

#include <functional>

// A drop-down box that asks its owner for its items each time it opens, keeping its current
// text chosen when it is still among them (else the first item).
class TRebuiltComboBox : public QComboBox
{
public:
    TRebuiltComboBox(std::function<QStringList()> items, QWidget *parent)
        : QComboBox(parent), m_items(std::move(items))
    {}

    void showPopup() override
    {
        const QString current = currentText();
        {
            const QSignalBlocker blocker(this);
            clear();
            addItems(m_items());
            setCurrentIndex(std::max(0, findText(current, Qt::MatchExactly)));
        }
        QComboBox::showPopup();
    }

private:
    std::function<QStringList()> m_items;
};
