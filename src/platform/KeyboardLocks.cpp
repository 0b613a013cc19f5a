/*
 * Reads Caps Lock and Num Lock from the X keyboard extension's indicator mask when the application
 * runs on an X11 display. Without X11, or when the query fails, both locks stay empty.
 */
#include "platform/KeyboardLocks.h"

#include <QGuiApplication>

#ifdef QUILLET_HAVE_X11
#include <X11/XKBlib.h>
#endif

LockState readKeyboardLocks()
{
#ifdef QUILLET_HAVE_X11
    auto *x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (x11 && x11->display()) {
        Display *dpy = x11->display();
        unsigned int state = 0;
        if (XkbGetIndicatorState(dpy, XkbUseCoreKbd, &state) == Success) {
            // Resolve the indicators by name: their bit positions differ between keymaps.
            auto bitOf = [dpy](const char *name) -> int {
                const Atom atom = XInternAtom(dpy, name, True);
                int index = -1;
                if (atom != None && XkbGetNamedIndicator(dpy, atom, &index, nullptr, nullptr, nullptr))
                    return index;
                return -1;
            };
            // Static, so the bit positions are looked up once, on the first successful read, and
            // kept for the process. A name not found stays -1 and leaves its lock empty.
            static const int capsBit = bitOf("Caps Lock");
            static const int numBit = bitOf("Num Lock");
            LockState s;
            if (capsBit >= 0) s.caps = (state >> capsBit) & 1u;
            if (numBit >= 0) s.num = (state >> numBit) & 1u;
            return s;
        }
    }
#endif
    return {};
}
