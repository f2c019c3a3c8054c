#!/usr/bin/env bash
# Makes the README's pictures again, from the program itself, after the screens change:
#   scripts/pictures.sh [OUT]        writes them into OUT (docs/pictures unless given)
#
# Builds KVT and kvt-demo in build/ (KVT_BUILD_DIR for another folder; KVT_NO_BUILD=1 takes
# what is built), makes the demo shop of the README's walk-through in a temporary folder, with
# settings of its own (the user's are not read or touched), and writes:
#   selling.png  the selling screen with a tag scanned, drawn by kvt-demo without a display
#   receipt.png  the first invoice's receipt, decoded from the bytes the printer would be sent
#                (KVT receipt --png, 58 mm paper)
#   labels.png   the top of the label sheet of the range entered on the day (KVT labels --day,
#                then pdftoppm)
# Each picture is a PNG of a few tens of kilobytes. The date, the time on the receipt and the
# day on the screen are those of the run.
set -euo pipefail
cd "$(dirname "$0")/.."

out=${1:-docs/pictures}
build=${KVT_BUILD_DIR:-build}

# pdftoppm turns the label sheet's first page into a picture.
source scripts/packages.sh
install_missing poppler-utils

if [[ ${KVT_NO_BUILD:-} != 1 ]]; then
    if [[ ! -f $build/build.ninja ]]; then
        cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
    fi
    cmake --build "$build" --target KVT kvt-demo
fi
kvt=$build/KVT
demo=$build/docs/kvt-demo
for program in "$kvt" "$demo"; do
    if [[ ! -x $program ]]; then
        echo "$program is not built" >&2
        exit 1
    fi
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$out"

# A shop and settings of their own, the same on every machine: the desktop's locale decides
# the days and the currency sign, and no display is needed.
export XDG_CONFIG_HOME=$work/config
export KVT_HOME=$work/shop
export LC_ALL=C.UTF-8 LANG=C.UTF-8
export QT_QPA_PLATFORM=offscreen
unset KVT_REGISTRY
mkdir -p "$XDG_CONFIG_HOME/KVT"
cat >"$XDG_CONFIG_HOME/KVT/KVT.conf" <<'EOF'
[Shop]
Name=KVT Clothing
Address=12 Market Square
Phone=0612 300 400
TaxNumber=123 456 789

[Receipts]
PaperWidth=58
Footer=Thank you! Returns within 30 days with this receipt.

[Labels]
Layout=A4 3x8 70x37
EOF
# Qt reads the locale's name from the environment, so one glibc has no data for still counts.
locale=(env LC_ALL=en_IE.UTF-8 LANG=en_IE.UTF-8)

"${locale[@]}" "$demo" shop "$KVT_HOME"

"${locale[@]}" "$demo" selling "$KVT_HOME" "$work/selling.png"

"${locale[@]}" "$kvt" receipt --invoice 00000001 --png "$work/receipt.png"

"${locale[@]}" "$kvt" labels --day "$(date +%F)" --pdf "$work/labels.pdf"
# The top three rows of the first sheet, at 72 dots an inch, in greys.
pdftoppm -png -gray -r 72 -f 1 -l 1 -x 0 -y 0 -W 596 -H 316 -singlefile \
    "$work/labels.pdf" "$work/labels"

for picture in selling receipt labels; do
    cp "$work/$picture.png" "$out/$picture.png"
    echo "$out/$picture.png: $(stat -c %s "$out/$picture.png") bytes"
done
