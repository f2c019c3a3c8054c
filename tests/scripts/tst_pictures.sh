#!/usr/bin/env bash
# Checks that scripts/pictures.sh makes the README's pictures again from the built programs:
# three PNG files of the expected widths and of a few tens of kilobytes, made without reading
# or writing the settings of whoever runs it.
#   tst_pictures.sh SOURCE-FOLDER BUILD-FOLDER
set -uo pipefail

source_folder=$1
build_folder=$2
source "$(dirname "${BASH_SOURCE[0]}")/../support/checks.sh"

scratch=$(mktemp -d)
trap 'rm -rf -- "$scratch"' EXIT
mkdir -p "$scratch/home/.config/KVT" "$scratch/pictures"
# The settings of whoever runs the script, which must neither shape the pictures nor change.
user_settings=$scratch/home/.config/KVT/KVT.conf
printf '[Shop]\nName=Somebody Else\n\n[Receipts]\nPaperWidth=80\n' >"$user_settings"
cp "$user_settings" "$scratch/user-settings"

# A PNG file's width and height, from its header.
png_size() {
    [[ $(head -c 8 "$1" | od -An -tx1 | tr -d ' \n') == 89504e470d0a1a0a ]] || return 1
    local width height
    width=$(od -An -tu4 --endian=big -j 16 -N 4 "$1" | tr -d ' ')
    height=$(od -An -tu4 --endian=big -j 20 -N 4 "$1" | tr -d ' ')
    echo "$width $height"
}

script_runs() {
    HOME=$scratch/home XDG_CONFIG_HOME=$scratch/home/.config KVT_NO_BUILD=1 \
        KVT_BUILD_DIR=$build_folder bash "$source_folder/scripts/pictures.sh" "$scratch/pictures"
}
check "the script makes the pictures" script_runs

# name, width, the least height, the most bytes
picture_is() {
    local size
    size=$(png_size "$scratch/pictures/$1.png") || {
        echo "$1.png is no PNG file"
        return 1
    }
    local width=${size% *} height=${size#* } bytes
    bytes=$(stat -c %s "$scratch/pictures/$1.png")
    [[ $width -eq $2 && $height -ge $3 && $bytes -le $4 ]] || {
        echo "$1.png: $width x $height, $bytes bytes"
        return 1
    }
}
check "the selling screen, whole" picture_is selling 609 368 80000
# 58 mm paper as the demo's settings say, not the 80 mm of the user's.
check "the receipt, as wide as 58 mm paper" picture_is receipt 384 400 40000
check "the top of the label sheet" picture_is labels 595 300 80000
settings_left_alone() {
    cmp -s "$user_settings" "$scratch/user-settings" \
        && [[ $(find "$scratch/home" -type f | wc -l) -eq 1 ]]
}
check "the settings of whoever runs it are left alone" settings_left_alone

exit $((failures > 0))
