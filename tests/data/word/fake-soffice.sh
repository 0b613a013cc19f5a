#!/bin/sh
# Stands in for LibreOffice's soffice. FAKE_SOFFICE_MODE picks the behaviour;
# FAKE_SOFFICE_RECORD (a folder) receives the arguments, a copy of the input
# and the process ids.
mode="${FAKE_SOFFICE_MODE:-convert}"
rec="$FAKE_SOFFICE_RECORD"
out=""; fmt=""; prev=""; src=""
for a in "$@"; do
    case "$prev" in
        --outdir) out="$a" ;;
        --convert-to) fmt="$a" ;;
    esac
    prev="$a"; src="$a"
done
if [ -n "$rec" ]; then
    printf '%s\n' "$@" > "$rec/args"
    cp "$src" "$rec/input"
    ls -a "$(dirname "$src")" > "$rec/folder"
fi
base=$(basename "$src"); base="${base%.*}"
ext="${fmt%%:*}"
case "$mode" in
    sleep)
        sleep 60 &
        echo $! > "$rec/child"
        echo $$ > "$rec/parent"
        sleep 60
        ;;
    nothing)
        echo "Error: source file could not be loaded"
        ;;
    wrong)
        echo "not a document" > "$out/$base.$ext"
        ;;
    *)
        case "$ext" in
            rtf) printf '{\\rtf1\\ansi converted\\par}' ;;
            doc) printf '\320\317\021\340\241\261\032\341rest' ;;
            *) printf 'PK\003\004rest' ;;
        esac > "$out/$base.$ext"
        ;;
esac
exit 0
