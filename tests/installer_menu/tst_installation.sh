#!/usr/bin/env bash
# Checks the installation as a shop receives it, in temporary folders only.
#   tst_installation.sh setup DISTRIBUTION-FOLDER SOURCE-RESOURCES-FOLDER
#   tst_installation.sh package BUILD-FOLDER SOURCE-RESOURCES-FOLDER HAS-PROGRESS-BAR(0|1)
set -euo pipefail

source "$(dirname "${BASH_SOURCE[0]}")/../support/checks.sh"
contains() { [[ "$1" == *"$2"* ]]; }
has_line() { grep -qxF -- "$2" <<<"$1"; }

scratch=$(mktemp -d)
trap 'rm -rf -- "$scratch"' EXIT

# Everything setup writes for "the current user" goes below the scratch folder, and no window
# opens for its report.
export HOME="$scratch/home"
export XDG_DATA_HOME="$HOME/.local/share" XDG_CONFIG_HOME="$HOME/.config"
export KVT_REGISTRY="$scratch/registry.ini"
unset DISPLAY WAYLAND_DISPLAY
mkdir -p "$HOME"

tree_listing() { (cd "$1" && find . -printf '%p %y %m %s %l\n' | sort); }

setup_into_a_prefix() {
    local distribution=$1 resources=$2
    local prefix="$scratch/shop's \"prefix\" \$1" # quotes, a blank and a dollar: Exec must quote them
    local first second listing

    first=$("$distribution/setup" --prefix "$prefix" </dev/null 2>&1) || { echo "$first"; return 1; }
    listing=$(tree_listing "$prefix")
    local entry_before
    entry_before=$(cat "$XDG_DATA_HOME/applications/kvt.desktop")
    second=$("$distribution/setup" --prefix "$prefix" </dev/null 2>&1) || { echo "$second"; return 1; }
    echo "$second"

    check "setup says where KVT went and how to start it" \
        has_line "$second" "  $prefix/bin/KVT"
    check "setup says it installed KVT 2.0.0 there" \
        contains "$second" "KVT 2.0.0 is installed for $(id -un) in $prefix."
    check "running setup twice gives the same answer" test "$first" == "$second"
    check "running setup twice leaves the same files" test "$listing" == "$(tree_listing "$prefix")"
    check "running setup twice leaves the same menu entry" \
        test "$entry_before" == "$(cat "$XDG_DATA_HOME/applications/kvt.desktop")"

    check "bin/KVT and bin/Portico are installed" test -x "$prefix/bin/KVT" -a -x "$prefix/bin/Portico"
    check "share/kvt holds all of resources/" diff -r "$resources" "$prefix/share/kvt"
    check "the icon is installed" test -f "$prefix/share/icons/hicolor/scalable/apps/kvt.svg"

    local version
    version=$("$prefix/bin/KVT" --version 2>/dev/null)
    check "the installed KVT starts and names its version" has_line "$version" "KVT 2.0.0"
    check "the installed KVT finds its installation folder" \
        has_line "$version" "installation folder: $prefix/share/kvt"
    check "its installation folder has the help document and the pictures" \
        test -f "$prefix/share/kvt/Read Me.html" -a -f "$prefix/share/kvt/pictures/help.svg"

    local entry
    entry=$(cat "$XDG_DATA_HOME/applications/kvt.desktop")
    # Quoted, with ", $ escaped, and every backslash doubled once more as a desktop-file string.
    check "the menu entry starts this KVT, quoted" \
        has_line "$entry" "Exec=\"$scratch/shop's \\\\\"prefix\\\\\" \\\\\$1/bin/KVT\""
    check "the menu entry shows this installation's icon" \
        has_line "$entry" "Icon=$prefix/share/icons/hicolor/scalable/apps/kvt.svg"
}

# A copy of the distribution folder whose registration tool is a stand-in that notes its calls.
registration_is_called_or_skipped() {
    local distribution=$1
    local copy="$scratch/distribution" log="$scratch/register.log" output
    cp -R "$distribution" "$copy"
    mkdir -p "$copy/files/lib"
    [[ -e "$copy/files/lib/libKorvelXPProgresbar.so" ]] || : >"$copy/files/lib/libKorvelXPProgresbar.so"
    printf '#!/bin/sh\nprintf "%%s\\n" "$*" >>"%s"\n' "$log" >"$copy/files/bin/kvtregister"
    chmod +x "$copy/files/bin/kvtregister"

    # Without --prefix: ~/.local.
    output=$("$copy/setup" </dev/null 2>&1) || { echo "$output"; return 1; }
    output=$("$copy/setup" </dev/null 2>&1) || { echo "$output"; return 1; }
    check "without --prefix setup installs into ~/.local" test -x "$HOME/.local/bin/KVT"
    check "setup registers the installed library each time it runs" \
        test "$(cat "$log")" == "$HOME/.local/lib/libKorvelXPProgresbar.so"$'\n'"$HOME/.local/lib/libKorvelXPProgresbar.so"
    check "setup says the progress bar is registered" \
        contains "$output" "Progress bar:   registered ($HOME/.local/lib/libKorvelXPProgresbar.so)"

    rm "$copy/files/bin/kvtregister"
    output=$("$copy/setup" --prefix "$scratch/without-tool" </dev/null 2>&1) || { echo "$output"; return 1; }
    check "without the registration tool setup skips that step and says so" \
        contains "$output" "Progress bar:   not registered: this build has no registration tool"
}

setup_needs_its_files() {
    local lonely="$scratch/lonely" output status=0
    mkdir -p "$lonely"
    cp "$1/setup" "$lonely/"
    output=$("$lonely/setup" --prefix "$scratch/nowhere" </dev/null 2>&1) || status=$?
    check "setup without the program files fails" test "$status" -eq 1
    check "and says where it looked and how to make them" \
        contains "$output" "looked for $lonely/files/bin/KVT"
    check "and installs nothing" test ! -e "$scratch/nowhere/bin"
    status=0
    output=$("$1/setup" --prefix </dev/null 2>&1) || status=$?
    check "--prefix without a folder is refused" test "$status" -eq 1
}

package() {
    local build=$1 resources=$2 has_progress_bar=$3
    local info contents deb
    (cd "$build" && cpack -G DEB -B "$scratch/package" >"$scratch/cpack.log" 2>&1) \
        || { cat "$scratch/cpack.log"; return 1; }
    deb=$(ls "$scratch"/package/kvt_2.0.0_*.deb)
    info=$(dpkg-deb -I "$deb")
    contents=$(dpkg-deb -c "$deb" | awk '{ $1 = $2 = $3 = $4 = $5 = ""; sub(/^ +/, ""); print }')
    echo "$info"

    check "the package is kvt 2.0.0" has_line "$info" " Package: kvt"
    check "the package has version 2.0.0" has_line "$info" " Version: 2.0.0"
    local depends
    depends=$(grep '^ Depends:' <<<"$info")
    for dependency in libqt6widgets6 libqt6multimedia6 libqt6sql6 libqt6sql6-sqlite libqt6svg6 \
        fonts-urw-base35 fonts-dejavu-core fonts-liberation xdg-utils unixodbc libsqliteodbc \
        libodbcinst2 libqt6keychain1; do
        check "the package depends on $dependency" grep -qE "[ ,]$dependency( |,|$)" <<<"$depends"
    done
    check "the package recommends the PostgreSQL drivers and libsecret" \
        has_line "$info" " Recommends: libqt6sql6-psql, odbc-postgresql, libsecret-1-0"

    for file in ./usr/bin/KVT ./usr/bin/Portico ./usr/share/applications/kvt.desktop \
        ./usr/share/icons/hicolor/scalable/apps/kvt.svg; do
        check "the package holds $file" has_line "$contents" "$file"
    done
    while IFS= read -r file; do
        check "the package holds share/kvt/$file" has_line "$contents" "./usr/share/kvt/$file"
    done < <(cd "$resources" && find . -type f -printf '%P\n')
    if [[ "$has_progress_bar" == 1 ]]; then
        check "the package holds the progress bar library" \
            grep -qE '^\./usr/lib/libKorvelXPProgresbar\.so' <<<"$contents"
        check "the package holds the registration tool" has_line "$contents" "./usr/bin/kvtregister"
        dpkg-deb -e "$deb" "$scratch/control"
        check "the package registers the control for the machine" \
            grep -qF "KVT_REGISTRY=/etc/KVT/registry.ini /usr/bin/kvtregister /usr/lib/libKorvelXPProgresbar.so" \
            "$scratch/control/postinst"
        check "the package takes the registration away on removal" \
            grep -qF "kvtregister -u /usr/lib/libKorvelXPProgresbar.so" "$scratch/control/prerm"
    fi
    check "nothing lies outside /usr" test -z "$(grep -vE '^\./(usr/.*)?$' <<<"$contents")"
}

case "${1:-}" in
    setup)
        setup_into_a_prefix "$2" "$3"
        registration_is_called_or_skipped "$2"
        setup_needs_its_files "$2"
        ;;
    package) package "$2" "$3" "$4" ;;
    *)
        echo "usage: $0 setup DISTRIBUTION DATA | package BUILD DATA HAS-PROGRESS-BAR" >&2
        exit 2
        ;;
esac
if ((failures)); then
    echo "$failures check(s) failed"
    exit 1
fi
