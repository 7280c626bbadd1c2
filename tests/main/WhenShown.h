#pragma once

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>

// Runs `act` on the first visible top-level window of type T once the command under test has
// shown it (modal or not), looking every 10 ms; after `attempts` looks the test fails naming
// `what`.
template<class T>
void whenShown(std::function<void(T &)> act, const char *what, int attempts = 200)
{
    QTimer::singleShot(10, [act, what, attempts] {
        for (QWidget *widget : QApplication::topLevelWidgets())
            if (auto *window = qobject_cast<T *>(widget); window && window->isVisible()) {
                act(*window);
                return;
            }
        if (attempts > 0)
            whenShown<T>(act, what, attempts - 1);
        else
            ADD_FAILURE() << what << " was not shown";
    });
}
