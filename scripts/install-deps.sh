#!/usr/bin/env bash
# Installs what kivora needs on Debian bookworm. With "test", also what the
# test suites need. Only missing packages are installed; run as root or
# with sudo available.
set -euo pipefail

packages=(cmake g++ make pkg-config libwxgtk3.2-dev dpkg-dev file)
# GTK's own headers, for the *Gtk.cpp files: wxGTK's do not bring them.
packages+=(libgtk-3-dev)
if [ "${1:-}" = test ]; then
    packages+=(libgtest-dev xvfb xauth xdotool x11-utils python3 python3-pyatspi python3-xlib gir1.2-atspi-2.0
               at-spi2-core dbus dbus-x11 fonts-dejavu-core fonts-wqy-zenhei locales
               desktop-file-utils appstream groff-base lintian)
    # The desktop entry's translations, looked up as GLib looks them up.
    packages+=(python3-gi)
    # The check of the user units; the time zones of the clock tests.
    packages+=(systemd tzdata)
    # The run of kivora killed while it writes a camera file.
    packages+=(strace)
    # The window managers the dialog is opened under.
    packages+=(openbox xfwm4 metacity icewm fluxbox)
    # The fuzzers' compiler and its sanitizer and libFuzzer runtimes.
    packages+=(clang-14 libclang-rt-14-dev)
    # The check that every C++ file keeps the one style.
    packages+=(clang-format-14)
    # The test that builds the Debian package (scripts/package.sh) without
    # its own tests.
    packages+=(debhelper)
fi

"$(dirname "$0")/install-packages.sh" "${packages[@]}"

sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)

if [ "${1:-}" = test ]; then
    # The tests show the clock and the texts in these languages.
    for locale in en_US.UTF-8 zh_CN.UTF-8 ja_JP.UTF-8; do
        short=$(echo "$locale" | sed 's/UTF-8/utf8/')
        if ! locale -a | grep -qx "$short"; then
            "${sudo[@]}" sed -i "s/^# *\($locale UTF-8\)/\1/" /etc/locale.gen
            grep -q "^$locale UTF-8" /etc/locale.gen || echo "$locale UTF-8" | "${sudo[@]}" tee -a /etc/locale.gen >/dev/null
            need_locale_gen=1
        fi
    done
    if [ -n "${need_locale_gen:-}" ]; then
        "${sudo[@]}" locale-gen >/dev/null
    fi
fi
