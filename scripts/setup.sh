#!/usr/bin/env bash
# Brings a Debian machine to the point where KVT builds, then configures and builds it.
#   scripts/setup.sh          what building and running needs
#   scripts/setup.sh --tests  also what the tests need (a PostgreSQL server)
#   scripts/setup.sh --tests --sanitize
#                             the same, built in build-sanitize/ with the address and
#                             undefined-behaviour sanitizers
set -euo pipefail
cd "$(dirname "$0")/.."

tests=false
build=build
configure=()
for argument in "$@"; do
    case "$argument" in
    --tests) tests=true ;;
    --sanitize)
        build=build-sanitize
        configure=(-DKVT_SANITIZE=ON)
        ;;
    *)
        echo "usage: $0 [--tests] [--sanitize]" >&2
        exit 2
        ;;
    esac
done

packages=(
    g++ cmake ninja-build pkg-config
    qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins
    libqt6sql6-sqlite libqt6sql6-psql libpq-dev libqt6svg6 qt6-multimedia-dev
    libsodium-dev libxcb1-dev
    # The server password in the desktop's keyring.
    qtkeychain-qt6-dev
    # The shop's ODBC data source: unixODBC with its installer library and the drivers of
    # both databases, so other programs open the shop's data by name.
    unixodbc odbcinst unixodbc-dev libsqliteodbc odbc-postgresql
    # The barcodes on the price tags, drawn as shapes.
    libzint-dev
    # Receipts sent to a CUPS queue as raw jobs.
    libcups2-dev
    fonts-dejavu-core fonts-liberation fonts-urw-base35
    xdg-utils
)
if $tests; then
    packages+=(postgresql-15)
    # The window functions are also read back from a real X server.
    packages+=(xvfb xauth)
    # The installation tests make the Debian package: dpkg-shlibdeps finds its library
    # dependencies, and cpack looks at each file with `file`.
    packages+=(dpkg-dev file)
    # The report tests read the text back out of the PDF files the engine writes.
    packages+=(poppler-utils)
    # The label tests read the printed barcodes back as a scanner would.
    packages+=(libzxing-dev)
    # The receipt tests start a print service of their own with a queue writing to a file.
    packages+=(cups-daemon cups-client)
    # The keyring test starts a keyring daemon in a D-Bus session of its own.
    packages+=(dbus-daemon dbus-bin gnome-keyring)
fi

source scripts/packages.sh
install_missing "${packages[@]}"

if [[ ! -f $build/build.ninja ]]; then
    cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${configure[@]}"
fi
# ./run builds the programs; the tests and benchmarks only when they are to run.
if $tests; then
    cmake --build "$build"
else
    cmake --build "$build" --target programs
fi
