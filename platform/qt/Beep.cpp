/*
 * Sounds the application's beep, or calls the hook set in its place, which one file-wide pointer
 * holds.
 */
#include "platform/qt/Beep.h"

#include <QApplication>

namespace platform::qt {
namespace {

BeepHook gHook = nullptr;

}  // namespace

void Beep() {
    if (gHook != nullptr) {
        gHook();
        return;
    }
    QApplication::beep();
}

BeepHook SetBeepHook(BeepHook hook) {
    const BeepHook previous = gHook;
    gHook = hook;
    return previous;
}

}  // namespace platform::qt
