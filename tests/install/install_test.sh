#!/usr/bin/env bash
# The installation as a user and as a distribution make it, from a built tree (argument 1):
# cmake --install under a prefix of the user's own, given only at install time, puts every
# file below it (so no root is needed) and its programs find their settings there; a staged
# install (DESTDIR) writes nothing outside the stage; the desktop entry, the AppStream file
# and the manual pages pass their own validators.
set -euo pipefail
build="$1"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
    echo "install: $*" >&2
    exit 1
}
# A validator that CI installs must be there; elsewhere its check is skipped, said once.
have() {
    if command -v "$1" >/dev/null; then
        return 0
    fi
    if [ "${CI:-}" = true ]; then
        fail "$1 is missing, though .ci/packages installs it"
    fi
    echo "install: $1 is missing: its check is skipped"
    return 1
}

# Every file of the manifest lies below the folder given.
all_below() {
    local folder="$1" manifest="$build/install_manifest.txt"
    [ -s "$manifest" ] || fail "no install manifest"
    while read -r file; do
        case "$file" in
        "$folder"/*) ;;
        *) fail "$file lies outside $folder" ;;
        esac
    done <"$manifest"
}

prefix="$work/home/.local"
cmake --install "$build" --prefix "$prefix" >"$work/install.log" || {
    cat "$work/install.log"
    fail "cmake --install --prefix $prefix failed"
}
all_below "$prefix"
for file in bin/halvoren bin/halvoren-cli etc/xdg/Ortlan/Halvoren/settings.json \
    share/applications/halvoren.desktop share/metainfo/org.ortlan.Halvoren.metainfo.xml \
    share/icons/hicolor/scalable/apps/halvoren.svg share/icons/hicolor/48x48/apps/halvoren.png \
    share/man/man1/halvoren.1 share/man/man1/halvoren-cli.1; do
    [ -e "$prefix/$file" ] || fail "$file was not installed"
done
# The installed tool finds the installation's default panorama through its own settings,
# whatever the build tree or the environment say.
info=$(env -u HALVOREN_CONFIG_DIRS -u XDG_CONFIG_DIRS HOME="$work/home" \
    "$prefix/bin/halvoren-cli" info @default) || fail "the installed halvoren-cli found no default panorama"
case "$info" in
"$prefix/share/halvoren/panoramas/default/"*) ;;
*) fail "the installed halvoren-cli took its default panorama from elsewhere: $info" ;;
esac

if have desktop-file-validate; then
    desktop-file-validate "$prefix/share/applications/halvoren.desktop" |
        grep -v 'x-world/x-vrml' | grep -E 'error|warning' && fail "desktop-file-validate"
fi
if have appstreamcli; then
    appstreamcli validate --no-net "$prefix/share/metainfo/org.ortlan.Halvoren.metainfo.xml" ||
        fail "appstreamcli validate"
fi
if have man; then
    for page in halvoren halvoren-cli; do
        warnings=$(LC_ALL=C.UTF-8 man --warnings -E UTF-8 -l -Tutf8 \
            "$prefix/share/man/man1/$page.1" 2>&1 >/dev/null)
        [ -z "$warnings" ] || fail "$page.1: $warnings"
    done
fi

# A distribution's staged install: everything under the stage, the settings where /usr's
# belong (/etc/xdg), naming the final places, not the stage.
stage="$work/stage"
DESTDIR="$stage" cmake --install "$build" --prefix /usr >"$work/stage.log" || {
    cat "$work/stage.log"
    fail "the staged install failed"
}
while read -r file; do
    [ -e "$stage$file" ] || fail "$file is in the manifest but not in the stage"
done <"$build/install_manifest.txt"
settings="$stage/etc/xdg/Ortlan/Halvoren/settings.json"
[ -s "$settings" ] || fail "the staged settings are not in the stage's /etc/xdg"
grep -q '"DefaultFile": "/usr/share/halvoren/panoramas/default/' "$settings" ||
    fail "the staged settings do not name /usr: $(cat "$settings")"
grep -q "$stage" "$settings" && fail "the staged settings name the stage"
# GIMP's filters for one user without installing: the built plug-in linked where GIMP looks,
# the folder GIMP2_DIRECTORY names, else the one under the home folder.
plugin="$build/gimp/halvoren-gimp"
source=$(dirname "$0")/../..
if [ -x "$plugin" ]; then
    GIMP2_DIRECTORY="$work/gimp" cmake -DPLUGIN="$plugin" -P "$source/gimp/link_for_user.cmake" \
        >/dev/null
    [ "$(readlink "$work/gimp/plug-ins/halvoren-gimp/halvoren-gimp")" = "$plugin" ] ||
        fail "the GIMP plug-in was not linked into GIMP2_DIRECTORY"
    env -u GIMP2_DIRECTORY -u XDG_CONFIG_HOME HOME="$work/user" \
        cmake -DPLUGIN="$plugin" -P "$source/gimp/link_for_user.cmake" >/dev/null
    [ -L "$work/user/.config/GIMP/2.10/plug-ins/halvoren-gimp/halvoren-gimp" ] ||
        fail "the GIMP plug-in was not linked into the home folder's GIMP folder"
elif [ "${CI:-}" = true ]; then
    fail "halvoren-gimp was not built"
fi

# Krita's plug-in below the user's prefix: Krita searches ~/.local/share/krita/pykrita, so the
# installed halvoren-krita-install only enables it, and the plug-in finds the installed host.
if [ -x "$prefix/bin/halvoren-krita-install" ]; then
    env -u XDG_CONFIG_HOME -u XDG_DATA_HOME -u XDG_DATA_DIRS HOME="$work/home" \
        "$prefix/bin/halvoren-krita-install" >/dev/null || fail "halvoren-krita-install failed"
    grep -qx 'enable_halvoren=true' "$work/home/.config/kritarc" ||
        fail "halvoren-krita-install did not enable the plug-in"
    host=$(/usr/bin/python3 -c 'import runpy, sys; print(runpy.run_path(sys.argv[1])["FILTERHOST"])' \
        "$prefix/share/krita/pykrita/halvoren/host_paths.py")
    [ "$host" = "$prefix/bin/halvoren-filterhost" ] || fail "the Krita plug-in names $host as its host"
fi

echo "install: a user's prefix and a staged install stay inside, and validate"
