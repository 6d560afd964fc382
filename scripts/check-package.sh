#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package from a clean clone, runs lintian and appstreamcli on it, installs it, checks
# everything it puts in place (desktop entry, AppStream metainfo, MIME type, icon, gallery, manual pages, both
# programs, the window under Xvfb, also at scale factor 2) and removes it again, checking that nothing is left
# behind. Then it builds the package once more from a clone in another folder and requires the same bytes.
# Run by hand, as root or with sudo: it installs the tools it needs, installs and removes the package
# `kurvilon`, and refuses to start when that package or any of its files is already present.
#
#   scripts/check-package.sh [REPOSITORY]   (default: the repository holding this script; its HEAD is built)
#
# Logs and screenshots go to $CHECK_OUT (default /tmp/kurvilon-package-check). Exits non-zero on any failure,
# and on any lintian or appstreamcli error or warning.
# CHECK_DEB=FILE.deb checks that package instead of building one (the clone still supplies the gallery);
# CHECK_REPRODUCIBLE=0 skips the second build.
set -euo pipefail

repo=$(cd "${1:-$(dirname "$0")/..}" && pwd)
out=${CHECK_OUT:-/tmp/kurvilon-package-check}
jobs=${CHECK_JOBS:-2}
example=koch.kvl
gallery=/usr/share/kurvilon/examples
app_id=io.github.kurvilon.Kurvilon
desktop=/usr/share/applications/$app_id.desktop
metainfo=/usr/share/metainfo/$app_id.metainfo.xml
mime_type=application/x-kurvilon
# The Qt libraries, the SVG icon engine, the Japanese translations and the fonts; what the window really
# loads at run time is checked as well, below.
required_depends=(libqt6core6 libqt6gui6 libqt6widgets6 libqt6svg6 qt6-translations-l10n
    fonts-ipafont-gothic fonts-liberation)

as_root=()
[ "$(id -u)" -ne 0 ] && as_root=(sudo)
# lintian declines to run as root; an unprivileged user reads a copy of the package.
as_user=()
[ "$(id -u)" -eq 0 ] && as_user=(runuser -u nobody --)

work=$(mktemp -d /tmp/kurvilon-package-check.XXXXXX)
mkdir -p "$out"
installed=0
pids=()

cleanup() {
    local status=$?
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    if [ "$installed" -eq 1 ]; then
        echo "cleanup: removing the package installed by this check"
        "${as_root[@]}" dpkg --purge kurvilon >/dev/null || true
    fi
    rm -rf "$work"
    [ "$status" -ne 0 ] && echo "PACKAGE CHECK FAILED (logs in $out)" >&2
    exit "$status"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

step() { printf '\n== %s\n' "$*"; }
ok() { printf '   ok: %s\n' "$*"; }
fail() {
    printf '   FAIL: %s\n' "$*" >&2
    exit 1
}
package_status() { dpkg-query -W -f='${db:Status-Status}' kurvilon 2>/dev/null || echo not-installed; }

step "Tools"
# xdg-mime asks File::MimeInfo for the type; without it the answer is file(1)'s text/plain.
"$repo/scripts/install-deps.sh" dpkg-dev lintian appstream desktop-file-utils xdg-utils libfile-mimeinfo-perl \
    shared-mime-info man-db xvfb xdotool x11-utils imagemagick libxml2-utils file git
ok "lintian $(lintian --version | awk '{print $2}'), appstreamcli $(appstreamcli --version | awk '{print $NF}')"

step "Clean state"
[ "$(package_status)" = not-installed ] ||
    fail "package kurvilon is present ($(package_status)); remove it first with dpkg --purge kurvilon"
ok "package kurvilon is not installed"

git clone --quiet "$repo" "$work/src"
# Both builds take their time stamps from the commit, and no compiler cache can hand one the other's objects.
SOURCE_DATE_EPOCH=$(git -C "$work/src" log -1 --format=%ct)
export SOURCE_DATE_EPOCH CCACHE_DISABLE=1
if [ -n "${CHECK_DEB:-}" ]; then
    step "The given package $CHECK_DEB"
    deb=$(realpath "$CHECK_DEB")
else
    step "make package from a clean clone of $repo"
    echo "   commit $(git -C "$work/src" log -1 --format='%h %s')"
    if ! make -C "$work/src" package JOBS="$jobs" >"$out/build.log" 2>&1; then
        tail -n 30 "$out/build.log" >&2
        fail "make package (log: $out/build.log)"
    fi
    debs=("$work"/src/build-package/kurvilon_*.deb)
    [ "${#debs[@]}" -eq 1 ] && [ -f "${debs[0]}" ] ||
        fail "expected one kurvilon_*.deb in build-package/, found: ${debs[*]}"
    deb=${debs[0]}
    cp "$deb" "$out/"
fi
ok "$(basename "$deb"), $(du -k "$deb" | cut -f1) KiB"

step "lintian"
cp "$deb" "$work/lint.deb"
chmod 755 "$work"
chmod 644 "$work/lint.deb"
# Shown with every tag down to the pedantic ones and the overrides; judged without the overrides, which
# --fail-on would otherwise count.
"${as_user[@]}" lintian --info --display-experimental --pedantic --show-overrides "$work/lint.deb" \
    >"$out/lintian.log" 2>&1 || true
sed 's/^/   /' "$out/lintian.log"
"${as_user[@]}" lintian --fail-on error,warning "$work/lint.deb" >/dev/null 2>&1 &&
    ! grep -q '^[EW]: ' "$out/lintian.log" || fail "lintian reports errors or warnings"
ok "lintian: no error, no warning"

step "Package contents and dependencies"
dpkg-deb -f "$deb" Package Version Architecture Section Depends Recommends | sed 's/^/   /'
version=$(dpkg-deb -f "$deb" Version)
depends=$(dpkg-deb -f "$deb" Depends)
for dep in "${required_depends[@]}"; do
    grep -Eq "(^|[ ,|])$dep( |,|$)" <<<"$depends" || fail "Depends lacks $dep"
done
! grep -q -- '-dev\b' <<<"$depends" || fail "Depends names a development package"
ok "Depends names the Qt 6 libraries, the SVG plugins, the translations and the fonts"
dpkg-deb -c "$deb" >"$out/contents.txt"
! awk '{print $2}' "$out/contents.txt" | grep -qv '^root/root$' || fail "files not owned by root/root"
# The regular files and links the package installs, without the leading dot.
awk '$1 !~ /^d/ {print $6}' "$out/contents.txt" | sed 's/^\.//' | sort >"$work/files.txt"
expected=(/usr/bin/kurvilon /usr/bin/kurvilon-render "$desktop" "$metainfo" /usr/share/mime/packages/kurvilon.xml
    /usr/share/icons/hicolor/scalable/apps/kurvilon.svg /usr/share/man/man1/kurvilon.1.gz
    /usr/share/man/man1/kurvilon-render.1.gz /usr/share/doc/kurvilon/copyright
    /usr/share/doc/kurvilon/changelog.Debian.gz)
non_gallery=${#expected[@]}
for f in "$work"/src/examples/*.kvl; do expected+=("$gallery/$(basename "$f")"); done
for f in "${expected[@]}"; do grep -qxF "$f" "$work/files.txt" || fail "the package lacks $f"; done
ok "$(wc -l <"$work/files.txt") files: both programs, desktop entry, metainfo, MIME type, icon, manual pages, copyright, changelog, $((${#expected[@]} - non_gallery)) gallery files"
# No path of the machine that built it: the gallery is found beside the program.
dpkg-deb -x "$deb" "$work/unpacked"
! grep -rlF -e "$work" -e "$repo" "$work/unpacked" >"$work/paths.txt" || fail "build paths in $(cat "$work/paths.txt")"
ok "no file names the build folder or the repository"
while read -r f; do
    [ ! -e "$f" ] && [ ! -L "$f" ] || fail "$f already exists on this system; the check would overwrite and delete it"
done <"$work/files.txt"
ok "none of its files exists on this system yet"

step "dpkg -i"
installed=1
"${as_root[@]}" dpkg -i "$deb" >"$out/dpkg-install.log" 2>&1 || {
    cat "$out/dpkg-install.log" >&2
    fail "dpkg -i"
}
sed 's/^/   /' "$out/dpkg-install.log"
[ "$(package_status)" = installed ] || fail "package status after dpkg -i: $(package_status)"
ok "kurvilon $version installed"
for f in "${expected[@]}"; do [ -e "$f" ] || fail "$f missing after installation"; done
for f in "$work"/src/examples/*.kvl; do cmp -s "$f" "$gallery/$(basename "$f")" || fail "$gallery/$(basename "$f") differs"; done
ok "all files in place, the gallery identical to the sources"
for bin in /usr/bin/kurvilon /usr/bin/kurvilon-render; do
    ! ldd "$bin" | grep -q 'not found' || fail "$bin: $(ldd "$bin" | grep 'not found')"
done
ok "every shared library of both programs resolves"

step "Desktop entry"
validation=$(desktop-file-validate "$desktop" 2>&1) || fail "desktop-file-validate: $validation"
! grep -Eq '(error|warning):' <<<"$validation" || fail "desktop-file-validate: $validation"
ok "desktop-file-validate $desktop: ${validation:-no remarks}"
grep -qx 'Exec=kurvilon %f' "$desktop" || fail "Exec is not 'kurvilon %f'"
grep -qx 'Icon=kurvilon' "$desktop" || fail "Icon is not kurvilon"
grep -Eq "^MimeType=(.*;)?$mime_type;" "$desktop" || fail "MimeType lacks $mime_type"
main_categories=$(grep '^Categories=' "$desktop" | cut -d= -f2 | tr ';' '\n' |
    grep -xE 'AudioVideo|Audio|Video|Development|Education|Game|Graphics|Network|Office|Science|Settings|System|Utility' || true)
[ "$main_categories" = Graphics ] || fail "main categories are '$main_categories', not Graphics alone"
ok "Exec=kurvilon %f, Icon=kurvilon, MimeType=$mime_type, one main category Graphics"
grep -qs "^$mime_type=.*$app_id.desktop" /usr/share/applications/mimeinfo.cache ||
    fail "the desktop database does not list $app_id.desktop for $mime_type"
ok "desktop database: $(grep "^$mime_type=" /usr/share/applications/mimeinfo.cache)"

step "AppStream metainfo"
validation=$(appstreamcli validate --no-net "$metainfo" 2>&1) || fail "appstreamcli validate: $validation"
sed 's/^/   /' <<<"$validation"
! grep -Eq '^[EW]: ' <<<"$validation" || fail "appstreamcli reports errors or warnings"
grep -q "<id>$app_id</id>" "$metainfo" && grep -q "<launchable type=\"desktop-id\">$app_id.desktop<" "$metainfo" ||
    fail "the metainfo's id or launchable is not $app_id"
grep -q "<release version=\"${version%%-*}\"" "$metainfo" || fail "the metainfo has no release ${version%%-*}"
for provided in '<binary>kurvilon</binary>' '<binary>kurvilon-render</binary>' "<mediatype>$mime_type</mediatype>"; do
    grep -qF "$provided" "$metainfo" || fail "the metainfo does not provide $provided"
done
ok "appstreamcli validate --no-net: valid; id $app_id, release ${version%%-*}, provides both programs and $mime_type"

step "Manual pages"
for page in kurvilon kurvilon-render; do
    [ "$(man -w "$page")" = "/usr/share/man/man1/$page.1.gz" ] || fail "man -w $page: $(man -w "$page" 2>&1)"
    warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "/usr/share/man/man1/$page.1.gz" 2>&1 >/dev/null)
    [ -z "$warnings" ] || fail "man --warnings $page: $warnings"
    LC_ALL=C.UTF-8 MANWIDTH=80 man "$page" >"$out/$page.1.txt" 2>/dev/null
    grep -q '^NAME' "$out/$page.1.txt" && grep -q "^       $page - " "$out/$page.1.txt" ||
        fail "man $page does not show its name section (text in $out/$page.1.txt)"
done
for section in OPTIONS 'EXIT STATUS' EXAMPLES; do
    grep -q "^$section\$" "$out/kurvilon-render.1.txt" || fail "kurvilon-render(1) has no $section section"
done
for section in KEYS FILES; do
    grep -q "^$section\$" "$out/kurvilon.1.txt" || fail "kurvilon(1) has no $section section"
done
ok "man kurvilon and man kurvilon-render render without warnings (texts in $out)"

step "MIME type"
compiled=/usr/share/mime/application/x-kurvilon.xml
[ -f "$compiled" ] || fail "the MIME database has no $mime_type (update-mime-database did not run)"
grep -q "<comment>" "$compiled" && grep -q '<comment xml:lang="ja">' "$compiled" ||
    fail "$compiled lacks the English or the Japanese comment"
grep -q "<sub-class-of type=\"text/plain\"/>" /usr/share/mime/packages/kurvilon.xml || fail "not a subclass of text/plain"
grep -qx "$mime_type text/plain" /usr/share/mime/subclasses || fail "the MIME database does not know the subclass"
ok "$mime_type in the database: subclass of text/plain, comments '$(sed -n 's:.*<comment>\(.*\)</comment>.*:\1:p' "$compiled")' and '$(sed -n 's:.*<comment xml\:lang="ja">\(.*\)</comment>.*:\1:p' "$compiled")'"
answer=$(xdg-mime query filetype "$gallery/$example")
[ "$answer" = "$mime_type" ] || fail "xdg-mime query filetype $gallery/$example answers '$answer'"
ok "xdg-mime query filetype $gallery/$example: $answer"
cp "$gallery/$example" "$work/generator-without-extension"
answer=$(xdg-mime query filetype "$work/generator-without-extension")
[ "$answer" = "$mime_type" ] || fail "a generator file without .kvl is '$answer' (the magic is not used)"
ok "a generator file without the extension is recognised by its header: $answer"

step "Icon"
icon=/usr/share/icons/hicolor/scalable/apps/kurvilon.svg
xmllint --noout "$icon" || fail "$icon is not well-formed"
convert -background none "$icon" -resize 256x256 "$out/icon.png" 2>/dev/null ||
    fail "$icon does not render"
ok "$icon is well-formed SVG (rendered to $out/icon.png)"

export XDG_RUNTIME_DIR=$work/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"

step "kurvilon-render"
answer=$(env -u DISPLAY -u QT_QPA_PLATFORM /usr/bin/kurvilon-render --version) ||
    fail "kurvilon-render --version"
grep -q "${version%%-*}" <<<"$answer" || fail "kurvilon-render --version says '$answer', the package is $version"
grep -q "GPL version 3 or later" <<<"$answer" || fail "kurvilon-render --version does not name the licence"
ok "kurvilon-render --version: $(head -n1 <<<"$answer"), under the GNU GPL version 3 or later"
answer=$(cd "$work" && env -u DISPLAY -u QT_QPA_PLATFORM /usr/bin/kurvilon-render -d 5 "$gallery/$example") ||
    fail "kurvilon-render -d 5 $example"
grep -q '1025 points' <<<"$answer" || fail "unexpected summary: $answer"
ok "$answer"
env -u DISPLAY -u QT_QPA_PLATFORM /usr/bin/kurvilon-render -d 5 --fit -o "$out/render-koch.png" "$gallery/$example" ||
    fail "kurvilon-render -o PNG"
file -b "$out/render-koch.png" | grep -q '^PNG image data, 636 x 631' || fail "the rendered PNG is not 636 x 631"
ok "kurvilon-render -o $out/render-koch.png: $(file -b "$out/render-koch.png")"

step "The window under Xvfb"
Xvfb -displayfd 9 -screen 0 2000x1600x24 -nolisten tcp 9>"$work/display" >"$out/xvfb.log" 2>&1 &
pids+=($!)
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || fail "Xvfb did not start"
DISPLAY=:$(head -n1 "$work/display")
export DISPLAY
unset QT_QPA_PLATFORM WAYLAND_DISPLAY
ok "Xvfb on $DISPLAY, 2000 x 1600"

# Starts the installed window on the example, screenshots it, and leaves its id in $window.
open_window() {
    local name=$1
    shift
    env "$@" /usr/bin/kurvilon "$gallery/$example" >"$out/$name.log" 2>&1 &
    local pid=$!
    pids+=("$pid")
    window=$(timeout 20 xdotool search --sync --onlyvisible --name "Kurvilon : $example" | head -n1) ||
        fail "no window titled 'Kurvilon : $example' within 20 s (log: $out/$name.log)"
    sleep 1
    kill -0 "$pid" 2>/dev/null || fail "kurvilon ended by itself (log: $out/$name.log)"
    window_pid=$pid
}
shoot() {
    import -window root "$out/$1.png"
    local colours
    colours=$(convert "$out/$1.png" -format %k info:)
    [ "$colours" -gt 16 ] || fail "$out/$1.png has only $colours colours"
    echo "   screenshot $out/$1.png ($colours colours)"
}
close_window() {
    kill "$window_pid"
    wait "$window_pid" 2>/dev/null || true
}

open_window window
geometry=$(xwininfo -id "$window" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w "x" h}')
ok "kurvilon $gallery/$example opened a window titled '$(xdotool getwindowname "$window")', $geometry"
icon_sizes=$(xprop -id "$window" _NET_WM_ICON | grep -o 'Icon ([0-9]* x [0-9]*)' | tr -d 'Icon()' | paste -sd, -)
[ -n "$icon_sizes" ] || fail "the window has no icon"
ok "window icon in sizes $icon_sizes; $(xprop -id "$window" WM_CLASS)"
shoot window
xdotool windowfocus --sync "$window" key 5
sleep 1
shoot window-depth5
# Plugins, translations and fonts are loaded by name at run time: their packages must be in Depends.
runtime_files=$(awk '{print $6}' "/proc/$window_pid/maps" | grep -E '/qt6/(plugins|translations)/|/fonts/' | sort -u)
[ -n "$runtime_files" ] || fail "no plugins, translations or fonts seen in the window's memory map"
while read -r f; do
    owner=$(dpkg -S "$f" | cut -d: -f1)
    grep -Eq "(^|[ ,|])$owner( |,|$)" <<<"$depends" || fail "$f is loaded from $owner, which Depends lacks"
    printf '   %s (%s)\n' "$f" "$owner"
done <<<"$runtime_files"
ok "every plugin, translation and font the window loads comes from a package named in Depends"
close_window

step "The window at QT_SCALE_FACTOR=2"
open_window window-scale2 QT_SCALE_FACTOR=2
geometry2=$(xwininfo -id "$window" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w "x" h}')
[ "${geometry2%x*}" -eq $((2 * ${geometry%x*})) ] && [ "${geometry2#*x}" -eq $((2 * ${geometry#*x})) ] ||
    fail "at scale 2 the window is $geometry2, at scale 1 $geometry"
ok "window $geometry2 device pixels (twice $geometry)"
shoot window-scale2
xdotool windowfocus --sync "$window" key 5
sleep 1
shoot window-scale2-depth5
close_window

step "dpkg -r"
"${as_root[@]}" dpkg -r kurvilon >"$out/dpkg-remove.log" 2>&1 || {
    cat "$out/dpkg-remove.log" >&2
    fail "dpkg -r"
}
sed 's/^/   /' "$out/dpkg-remove.log"
[ "$(package_status)" = not-installed ] || fail "package status after dpkg -r: $(package_status)"
installed=0
ok "package status: not-installed (no configuration files kept)"
while read -r f; do
    [ ! -e "$f" ] && [ ! -L "$f" ] || fail "$f is left behind"
done <"$work/files.txt"
[ ! -e /usr/share/kurvilon ] || fail "/usr/share/kurvilon is left behind"
ok "all $(wc -l <"$work/files.txt") files and /usr/share/kurvilon are gone"
[ ! -e "$compiled" ] || fail "the MIME database still has $mime_type"
! grep -qs kurvilon /usr/share/applications/mimeinfo.cache || fail "the desktop database still lists kurvilon"
answer=$(xdg-mime query filetype "$work/generator-without-extension")
[ "$answer" != "$mime_type" ] || fail "xdg-mime still answers $mime_type"
ok "MIME and desktop databases no longer know kurvilon (a generator file is now $answer)"

if [ -z "${CHECK_DEB:-}" ] && [ "${CHECK_REPRODUCIBLE:-1}" != 0 ]; then
    step "Reproducible: a second build from a clone in another folder, SOURCE_DATE_EPOCH=$SOURCE_DATE_EPOCH"
    git clone --quiet "$repo" "$work/another/folder/src"
    if ! make -C "$work/another/folder/src" package JOBS="$jobs" >"$out/build-again.log" 2>&1; then
        tail -n 30 "$out/build-again.log" >&2
        fail "the second make package (log: $out/build-again.log)"
    fi
    again=("$work"/another/folder/src/build-package/kurvilon_*.deb)
    sha256sum "$deb" "${again[0]}" | tee "$out/sha256sums.txt" | sed 's/^/   /'
    cmp -s "$deb" "${again[0]}" || fail "the two packages differ"
    ok "both builds gave the same bytes"
fi

printf '\nPACKAGE CHECK PASSED: kurvilon %s (logs and screenshots in %s)\n' "$version" "$out"
