#!/bin/sh
# End-to-end check of links: under Xvfb, a Ctrl+click on a web address and on a
# mail address goes through xdg-open to a desktop entry that records what it gets.
# Usage: scripts/check-desktop-links.sh [build folder, default build]
set -e
build=${1:-build}
exec xvfb-run -a -s "-screen 0 1280x1024x24" env QT_QPA_PLATFORM=xcb \
    "$build/bin/tst_hyperlinks" desktopReceivesTheAddresses
