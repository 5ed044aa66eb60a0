// Hands the next modal window of type T to a test once it is shown, so a
// test can drive a dialog whose modal loop it started.
#pragma once

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <functional>

// Looks every 10 ms, for at most triesLeft times.
template <typename T>
void WhenShown(const std::function<void(T*)>& act, int triesLeft = 500)
{
    QTimer::singleShot(10, [act, triesLeft] {
        if (auto* w = qobject_cast<T*>(QApplication::activeModalWidget()))
            act(w);
        else if (triesLeft > 0)
            WhenShown<T>(act, triesLeft - 1);
    });
}
