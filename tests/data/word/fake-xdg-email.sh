#!/bin/sh
# Stands in for xdg-email: records that it ran and ends with FAKE_XDG_EMAIL_EXIT.
[ -n "$FAKE_XDG_EMAIL_RECORD" ] && printf '%s\n' "$@" > "$FAKE_XDG_EMAIL_RECORD"
exit "${FAKE_XDG_EMAIL_EXIT:-0}"
