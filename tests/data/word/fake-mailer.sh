#!/bin/sh
# A mail program for xdg-email's MAILER: writes the mailto: link it was given.
printf '%s' "$1" > "$FAKE_MAILER_RECORD"
