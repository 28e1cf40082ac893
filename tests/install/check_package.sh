#!/usr/bin/env bash
# Packs the build folder into a Debian package with CPack, unpacks it into a temporary
# folder and checks what a user gets: both programs answer --version, the command line
# reads the demo archive, and the man pages, completion, file types, desktop entry and
# AppStream entry are in place and valid.
#   check_package.sh BUILD_DIR DEMO_ARCHIVE
# The test packs the normal build folder instead of a release build of its own: CPack
# only packs what the install rules install, so this checks the same package contents
# without building everything a second time.
set -uo pipefail
build_dir=$1
demo_archive=$2

if ! command -v dpkg-deb >/dev/null 2>&1; then
  echo "skipped: dpkg-deb is not installed, so no Debian package can be made"
  exit 77
fi
for tool in cpack dpkg-shlibdeps appstreamcli desktop-file-validate update-mime-database groff; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "FAIL: $tool is missing; scripts/setup installs it"
    exit 1
  fi
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

if ! cpack --config "$build_dir/CPackConfig.cmake" -G DEB -B "$work/out" >"$work/cpack.log" 2>&1; then
  cat "$work/cpack.log"
  echo "FAIL: cpack could not make the package"
  exit 1
fi
deb=$(ls "$work"/out/quarnite_*.deb)
root=$work/root
dpkg-deb -x "$deb" "$root" || { echo "FAIL: dpkg-deb -x $deb"; exit 1; }
version=$(dpkg-deb -f "$deb" Version)
depends=$(dpkg-deb -f "$deb" Depends)
echo "package $(basename "$deb"): Depends: $depends"
[[ $depends == *libqt6widgets6* && $depends == *libc6* ]] ||
  fail "the dependencies do not name the libraries the programs link: '$depends'"
[[ -n $(dpkg-deb -f "$deb" Maintainer) && $(dpkg-deb -f "$deb" Section) == graphics ]] ||
  fail "maintainer or section missing"

for file in bin/quarnite bin/quarnite-cli share/quarnite/TMainStrings.txt share/quarnite/TMainStrings.de.txt share/quarnite/Buildings.txt share/quarnite/quarnite-help.md \
            share/applications/quarnite.desktop share/icons/hicolor/scalable/apps/quarnite.svg \
            share/man/man1/quarnite.1.gz share/man/man1/quarnite-cli.1.gz \
            share/bash-completion/completions/quarnite-cli share/mime/packages/quarnite.xml \
            share/doc/quarnite/copyright share/doc/quarnite/changelog.gz; do
  [[ -f $root/usr/$file ]] || fail "not in the package: /usr/$file"
done
metainfo=$(ls "$root"/usr/share/metainfo/*.metainfo.xml 2>/dev/null)
[[ -n $metainfo ]] || fail "no AppStream metainfo in /usr/share/metainfo"

# Both programs print their name and the package's version; the window needs no display for it.
cli=$root/usr/bin/quarnite-cli
[[ $("$cli" --version) == "quarnite-cli $version" ]] || fail "quarnite-cli --version: $("$cli" --version 2>&1)"
window_version=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$root/usr/bin/quarnite" --version 2>&1)
[[ $window_version == "quarnite $version" ]] || fail "quarnite --version: $window_version"

# The unpacked command line reads the demo archive.
textures=$("$cli" textures "$demo_archive") || fail "quarnite-cli textures $demo_archive failed"
[[ $(grep -c . <<<"$textures") -ge 2 ]] || fail "quarnite-cli textures listed nothing: $textures"

# The commands as the program lists them in its --help.
mapfile -t commands < <("$cli" --help | sed -n '/^Commands:/,/^Run /p' | awk '/^  [a-z]/ {print $1}')
[[ ${#commands[@]} -ge 8 ]] || fail "quarnite-cli --help lists ${#commands[@]} commands"

# The man pages format without warnings and describe every command and exit code.
for page in quarnite quarnite-cli; do
  warnings=$(zcat "$root/usr/share/man/man1/$page.1.gz" | groff -man -Tutf8 -ww -z 2>&1)
  [[ -z $warnings ]] || fail "$page.1: $warnings"
done
cli_page=$(zcat "$root/usr/share/man/man1/quarnite-cli.1.gz" | groff -man -Tutf8 -P-cbou 2>/dev/null)
for command in "${commands[@]}"; do
  grep -qE "^ {7}$command " <<<"$cli_page" || fail "quarnite-cli.1 does not describe the command $command"
done
for page in quarnite-cli quarnite; do
  text=$(zcat "$root/usr/share/man/man1/$page.1.gz" | groff -man -Tutf8 -P-cbou 2>/dev/null)
  status=$(sed -n '/^EXIT STATUS/,/^[A-Z]/p' <<<"$text")
  codes="0 1 2"
  [[ $page == quarnite ]] && codes="0 2"
  for code in $codes; do
    grep -qE "^ {7}$code( |\$)" <<<"$status" || fail "$page.1 does not describe exit code $code"
  done
done

# The completion offers the program's own commands, and for each command its own options.
complete_words() { # words of the command line; the last one is being completed
  bash -c 'source "$1"; shift; COMP_WORDS=("$@"); COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
           _quarnite_cli; printf "%s\n" "${COMPREPLY[@]}"' _ \
    "$root/usr/share/bash-completion/completions/quarnite-cli" "$@" | sort
}
expected=$(printf "%s\n" "${commands[@]}" --help --version | sort)
[[ $(complete_words quarnite-cli "") == "$expected" ]] ||
  fail "completion of the command differs from quarnite-cli --help: $(complete_words quarnite-cli "" | tr '\n' ' ')"
for command in "${commands[@]}"; do
  # Every option of the command's --help but -h and the toolkit's --help-all, which the
  # completion leaves out.
  options=$("$cli" "$command" --help | sed -n '/^Options:/,/^$/p' |
            grep -oE '^  (-[a-zA-Z], )?--[a-z-]+' | tr -d ' ' | tr ',' '\n' | grep -vxE -- '-h|--help-all' | sort)
  offered=$(complete_words quarnite-cli "$command" -)
  [[ $offered == "$options" ]] ||
    fail "completion of $command options: offers '$(tr '\n' ' ' <<<"$offered")', --help lists '$(tr '\n' ' ' <<<"$options")'"
done
[[ $(complete_words quarnite-cli render-map --kind f) == fertility ]] || fail "completion of --kind values"

# The file types install into a MIME database, and the desktop entry claims exactly them.
cp -r "$root/usr/share/mime" "$work/mime"
XDG_DATA_HOME=$work update-mime-database "$work/mime" >"$work/mime.log" 2>&1 || fail "update-mime-database: $(cat "$work/mime.log")"
[[ -s $work/mime.log ]] && fail "update-mime-database warns: $(cat "$work/mime.log")"
grep -q ':application/x-quarnite-island:\*\.scp$' "$work/mime/globs2" || fail "no *.scp glob"
grep -q ':application/x-quarnite-archive:Felder\.tex' "$work/mime/globs2" || fail "no Felder.tex glob"
desktop=$root/usr/share/applications/quarnite.desktop
grep -qx 'Exec=quarnite %F' "$desktop" || fail "the desktop entry does not take files: $(grep Exec= "$desktop")"
declared=$(sed -n 's/^MimeType=//p' "$desktop" | tr ';' '\n' | grep . | sort)
defined=$(awk -F: '{print $2}' "$work/mime/globs2" | grep quarnite | sort -u)
[[ $declared == "$defined" ]] || fail "desktop MimeType '$declared' against the package's types '$defined'"

# The validators Debian and software centres use.
desktop-file-validate "$desktop" || fail "desktop-file-validate"
appstreamcli validate --no-net "$metainfo" || fail "appstreamcli validate"
grep -q "<release version=\"$version\"" "$metainfo" || fail "the metainfo names no release $version"
grep -q '<screenshot type="default">' "$metainfo" || fail "the metainfo has no screenshot"

if [[ $failures -gt 0 ]]; then
  echo "$failures check(s) failed"
  exit 1
fi
echo "package checked: $(basename "$deb")"
