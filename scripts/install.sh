#!/usr/bin/env bash
# Builds Quillet (Release, build/) and installs it under a prefix, or removes exactly
# what an earlier install put there. The user's own files are never touched.
#   scripts/install.sh [--prefix DIR]              default: /usr/local as root, ~/.local otherwise
#   scripts/install.sh [--prefix DIR] --uninstall
set -euo pipefail
cd "$(dirname "$0")/.."

if [ "$(id -u)" -eq 0 ]; then prefix=/usr/local; else prefix="$HOME/.local"; fi
uninstall=0
while [ $# -gt 0 ]; do
  case "$1" in
    --prefix) prefix="$2"; shift 2 ;;
    --prefix=*) prefix="${1#--prefix=}"; shift ;;
    --uninstall) uninstall=1; shift ;;
    *) echo "usage: $0 [--prefix DIR] [--uninstall]" >&2; exit 2 ;;
  esac
done
prefix="$(realpath -m "$prefix")"
manifest="$prefix/share/quillet/install_manifest.txt"

refresh_caches() {
  # The menus and file managers pick the entry up without a new login.
  if command -v update-desktop-database >/dev/null 2>&1; then
    update-desktop-database -q "$prefix/share/applications" 2>/dev/null || true
  fi
  if command -v gtk-update-icon-cache >/dev/null 2>&1 && [ -f "$prefix/share/icons/hicolor/index.theme" ]; then
    gtk-update-icon-cache -q -t -f "$prefix/share/icons/hicolor" 2>/dev/null || true
  fi
}

if [ "$uninstall" -eq 1 ]; then
  if [ ! -f "$manifest" ]; then
    echo "error: no Quillet install found under $prefix ($manifest is missing)" >&2
    exit 1
  fi
  # Only the files the install wrote, and only inside the prefix.
  while IFS= read -r f || [ -n "$f" ]; do
    case "$f" in "$prefix"/*) rm -f -- "$f" ;; esac
  done < "$manifest"
  rm -f -- "$manifest"
  find "$prefix/share/quillet" -depth -type d -empty -delete 2>/dev/null || true
  refresh_caches
  echo "Quillet removed from $prefix. Your settings (~/.config/quillet, ~/.config/KESWINS-GREAT-QUILLETPRO-SOFT,"
  echo "~/.config/quillet.ini) and recovery copies (~/.local/share/quillet) are kept."
  exit 0
fi

scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DQUILLET_TESTS=OFF -DCMAKE_INSTALL_PREFIX="$prefix" >/dev/null
cmake --build build -j"$(nproc)" --target quillet txt runtime_layout icons pdf_manual
cmake --install build --prefix "$prefix"
install -m 644 build/install_manifest.txt "$manifest"
refresh_caches
echo "Quillet installed under $prefix; start it with $prefix/bin/quillet or from the application menu."
