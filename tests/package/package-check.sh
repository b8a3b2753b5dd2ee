#!/usr/bin/env bash
# The Debian package's checks: package-check.sh STEP SOURCE_DIR WORK_DIR VERSION
#   build       configure and build SOURCE_DIR as ./dev package does (Release, QUORVEL_SELF_UPDATE
#               off) in WORK_DIR/build, make the .deb with cpack and unpack it into WORK_DIR/root
#   contents    the unpacked programs run (--version, info on the installed sample, the desktop
#               program's --version offscreen) and every file a desktop user expects is there
#   lintian     no error from lintian, and the programs hardened as Debian's own
#   appstream   appstreamcli validate --no-net, desktop-file-validate, one id and one MIME list
#   man         both manual pages render with man -l and name every command and option
#   completion  the bash completion offers every command, action and package name
#   screenshots the software centre's three pictures are made (into WORK_DIR/screenshots) by the
#               program named in QUORVEL_SCREENSHOTS, and the metainfo names each of them
set -euo pipefail
step=$1 source=$2 work=$3 version=$4
root=$work/root
fail() { printf 'FAIL: %s\n' "$*" >&2; exit 1; }
deb() { ls "$work"/build/quorvel_*.deb; }

case $step in
build)
    cmake -S "$source" -B "$work/build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DQUORVEL_BUILD_TESTS=OFF -DQUORVEL_SELF_UPDATE=OFF >/dev/null
    cmake --build "$work/build" -j 4 >/dev/null
    rm -f "$work"/build/quorvel_*.deb
    (cd "$work/build" && cpack -G DEB >/dev/null)
    rm -rf "$root"
    dpkg-deb -x "$(deb)" "$root"
    echo "built $(deb)"
    ;;
contents)
    arch=$(dpkg --print-architecture)
    [ "$(basename "$(deb)")" = "quorvel_${version}_${arch}.deb" ] || fail "package named $(deb)"
    out=$("$root/usr/bin/quorvel-cli" --version)
    [ "$out" = "quorvel-cli $version" ] || fail "quorvel-cli --version said '$out'"
    out=$(QT_QPA_PLATFORM=offscreen "$root/usr/bin/quorvel" --version)
    [ "$out" = "quorvel $version" ] || fail "quorvel --version said '$out'"
    QT_QPA_PLATFORM=offscreen "$root/usr/bin/quorvel" --help | grep -q -- '--edition=std' ||
        fail "quorvel --help names no edition switch"
    for sample in harbour-cafe.cfa harbour-cafe.cfs harbour-cafe.cfb; do
        out=$("$root/usr/bin/quorvel-cli" info "$root/usr/share/quorvel/sample/$sample") ||
            fail "quorvel-cli info $sample failed"
        grep -q 'Harbour Café Ltd' <<<"$out" || fail "info $sample: $out"
    done
    for f in usr/bin/quorvel usr/bin/quorvel-cli \
        usr/share/applications/nz.co.quorvel.Quorvel.desktop \
        usr/share/metainfo/nz.co.quorvel.Quorvel.metainfo.xml \
        usr/share/mime/packages/quorvel.xml \
        usr/share/icons/hicolor/scalable/apps/quorvel.svg \
        usr/share/man/man1/quorvel.1.gz usr/share/man/man1/quorvel-cli.1.gz \
        usr/share/bash-completion/completions/quorvel-cli \
        usr/share/doc/quorvel/copyright usr/share/doc/quorvel/changelog.gz \
        usr/share/doc/quorvel/help/index.html; do
        [ -s "$root/$f" ] || fail "missing $f"
    done
    for size in 16 22 24 32 48 64 128 256; do
        png=$root/usr/share/icons/hicolor/${size}x${size}/apps/quorvel.png
        file "$png" | grep -q "PNG image data, $size x $size" || fail "icon $size: $(file "$png")"
    done
    file "$root/usr/bin/quorvel" | grep -q ', stripped' || fail "quorvel is not stripped"
    # Nothing of the build's own tools or the tests.
    extra=$(find "$root" -type f | grep -v -e '^'"$root"'/usr/share/' -e '^'"$root"'/usr/bin/quorvel$' \
        -e '^'"$root"'/usr/bin/quorvel-cli$' || true)
    [ -z "$extra" ] || fail "unexpected files: $extra"
    # The control fields.
    fields=$(dpkg-deb -f "$(deb)")
    for want in "Package: quorvel" "Version: $version" "Section: misc" "Priority: optional"; do
        grep -qx "$want" <<<"$fields" || fail "control lacks '$want'"
    done
    grep -q '^Maintainer: .*<.*@.*>$' <<<"$fields" || fail "no maintainer"
    grep -q '^Description: cash-flow forecasting' <<<"$fields" || fail "no description"
    depends=$(dpkg-deb -f "$(deb)" Depends)
    for lib in libc6 libqt6widgets6 libqt6network6 libqt6svg6 libssl3; do
        grep -q "$lib" <<<"$depends" || fail "Depends lacks $lib: $depends"
    done
    echo "contents: ok"
    ;;
lintian)
    out=$(lintian --fail-on error --no-tag-display-limit "$(deb)" 2>&1) || {
        printf '%s\n' "$out"
        fail "lintian reports errors"
    }
    printf '%s\n' "$out"
    grep -q '^E:' <<<"$out" && fail "lintian reports errors"
    # Built with the hardening Debian's own packages have.
    info=$(lintian -I --tag-display-limit 0 "$(deb)" 2>&1)
    grep 'hardening-' <<<"$info" && fail "lintian finds the programs unhardened"
    echo "lintian: no errors"
    ;;
appstream)
    metainfo=$root/usr/share/metainfo/nz.co.quorvel.Quorvel.metainfo.xml
    desktop=$root/usr/share/applications/nz.co.quorvel.Quorvel.desktop
    appstreamcli validate --no-net "$metainfo"
    desktop-file-validate "$desktop"
    grep -q '<id>nz.co.quorvel.Quorvel</id>' "$metainfo" || fail "metainfo id"
    grep -q "<launchable type=\"desktop-id\">nz.co.quorvel.Quorvel.desktop</launchable>" \
        "$metainfo" || fail "launchable"
    grep -q "<release version=\"$version\"" "$metainfo" || fail "release $version"
    [ "$(grep -c '<screenshot' "$metainfo")" -ge 4 ] || fail "three screenshots"
    # One list of file types: the desktop file's, the metainfo's and the MIME package's.
    a=$(sed -n 's/^MimeType=//p' "$desktop" | tr ';' '\n' | sed '/^$/d' | sort)
    b=$(sed -n 's:.*<mediatype>\(.*\)</mediatype>.*:\1:p' "$metainfo" | sort)
    c=$(sed -n 's:.*<mime-type type="\([^"]*\)".*:\1:p' "$root/usr/share/mime/packages/quorvel.xml" | sort)
    [ "$a" = "$b" ] && [ "$b" = "$c" ] || fail "MIME types differ: [$a] [$b] [$c]"
    echo "appstream: ok"
    ;;
man)
    export MANWIDTH=100
    cli=$root/usr/bin/quorvel-cli
    commands=$("$cli" --help | awk '/^Commands:/ { on = 1; next } /^[^ ]/ { on = 0 }
        on && /^  [a-z]/ { print $1 }' | sort -u)
    [ "$(wc -l <<<"$commands")" -ge 17 ] || fail "few commands: $commands"
    for page in quorvel quorvel-cli; do
        text=$(man --warnings -l "$root/usr/share/man/man1/$page.1.gz" 2>"$work/man-$page.err") ||
            fail "man -l $page failed"
        [ ! -s "$work/man-$page.err" ] || fail "man $page warns: $(cat "$work/man-$page.err")"
        grep -q "^NAME" <<<"$text" || fail "$page(1) has no NAME"
        grep -q "$page $version" <<<"$text" || fail "$page(1) does not name version $version"
        printf -v "page_${page//-/_}" '%s' "$text"
    done
    for command in $commands; do
        grep -qE "^   $command\$" <<<"$page_quorvel_cli" || fail "quorvel-cli(1) has no section $command"
        grep -qw -- "$command" <<<"$page_quorvel_cli" || fail "quorvel-cli(1) lacks $command"
    done
    for option in $(QT_QPA_PLATFORM=offscreen "$root/usr/bin/quorvel" --help | grep -o -- '--[a-z][a-z=-]*' | sort -u); do
        grep -q -- "$option" <<<"$page_quorvel" || fail "quorvel(1) lacks $option"
    done
    echo "man: ok ($(wc -w <<<"$commands") commands)"
    ;;
completion)
    script=$root/usr/share/bash-completion/completions/quorvel-cli
    PATH=$root/usr/bin:$PATH bash --norc --noprofile -c '
        set -u
        source "$1"
        complete -p quorvel-cli | grep -q _quorvel_cli || { echo "not registered"; exit 1; }
        offer() { COMP_WORDS=("$@"); COMP_CWORD=$((${#COMP_WORDS[@]} - 1)); COMPREPLY=()
                  _quorvel_cli; printf "%s\n" "${COMPREPLY[@]}"; }
        help_commands=$(quorvel-cli --help | awk "/^Commands:/ { on = 1; next } /^[^ ]/ { on = 0 }
            on && /^  [a-z]/ { print \$1 }" | sort -u)
        offered=$(offer quorvel-cli "")
        for c in $help_commands --help --version; do
            grep -qx -- "$c" <<<"$offered" || { echo "command $c not offered: $offered"; exit 1; }
        done
        [ "$(offer quorvel-cli it)" = item ] || { echo "it does not complete to item"; exit 1; }
        actions=$(offer quorvel-cli item "" | tr "\n" " ")
        [ "$actions" = "add delete hide merge unhide " ] || { echo "item actions: $actions"; exit 1; }
        packages=$(offer quorvel-cli import shop.cfa --package "")
        while IFS= read -r p; do
            grep -qxF -- "$(printf "%q" "$p")" <<<"$packages" || { echo "package $p: $packages"; exit 1; }
        done < <(quorvel-cli packages)
        options=$(offer quorvel-cli import shop.cfa --)
        for o in --package --ledger --year --month --matchings --inclusive --exclusive --help; do
            grep -qx -- "$o" <<<"$options" || { echo "import option $o: $options"; exit 1; }
        done
        cd "$2" && touch shop.cfa shop.txt gl.csv out.xlsx
        [ "$(offer quorvel-cli info s)" = shop.cfa ] || { echo "forecast files: $(offer quorvel-cli info s)"; exit 1; }
        [ "$(offer quorvel-cli export shop.cfa o)" = out.xlsx ] || { echo "xlsx"; exit 1; }
        [ "$(offer quorvel-cli import shop.cfa --matchings g)" = gl.csv ] || { echo "csv"; exit 1; }
    ' completion "$script" "$(mktemp -d "$work/completion.XXXXXX")"
    echo "completion: ok"
    ;;
screenshots)
    out=$work/screenshots
    rm -rf "$out"
    home=$(mktemp -d "$work/home.XXXXXX")
    mkdir -m 700 "$home/runtime"
    HOME=$home XDG_CONFIG_HOME=$home/config XDG_DATA_HOME=$home/data XDG_RUNTIME_DIR=$home/runtime \
        "$QUORVEL_SCREENSHOTS" "$out"
    for name in advanced-sheet advanced-graph standard-sheet; do
        png=$out/$name.png
        file "$png" | grep -q 'PNG image data, 1280 x 800' || fail "$name: $(file "$png")"
        # A window with a sheet on it, not an empty picture.
        [ "$(stat -c %s "$png")" -gt 40000 ] || fail "$name.png is nearly empty"
        grep -q "$name.png</image>" "$source/data/nz.co.quorvel.Quorvel.metainfo.xml.in" ||
            fail "the metainfo does not show $name.png"
    done
    ! cmp -s "$out/advanced-sheet.png" "$out/advanced-graph.png" || fail "the graph is the sheet"
    rm -rf "$home"
    echo "screenshots: ok"
    ;;
*)
    fail "unknown step $step"
    ;;
esac
