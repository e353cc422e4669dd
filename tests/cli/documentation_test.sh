#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# The man page and the shell completions against the program's own --help: the page formats
# without a warning, and every command, option and exit status of --help is in the page and in
# each completion, whose syntax each shell accepts.
# usage: documentation_test.sh CLI SOURCE_DIR
set -u
cli=$1 source=$2
page=$source/man/tsifroslov-cli.1
completions=$source/completions
failed=0
fail() { echo "$*"; failed=1; }

warnings=$(groff -k -man -Tutf8 -ww -z "$page" 2>&1)
[ -z "$warnings" ] || fail "the man page formats with warnings: $warnings"
page_text=$(sed 's/\\-/-/g' "$page")
version=$("$cli" --version | sed 's/^tsifroslov-cli //')
grep -q "^\.TH TSIFROSLOV-CLI 1 .* \"tsifroslov $version\"" "$page" ||
  fail "the man page does not name version $version"

options=$(for command in "" solve compose eval; do
  # shellcheck disable=SC2086
  "$cli" $command --help
done | grep -oE -- '(^|[ ,])--?[a-zA-Z][a-zA-Z-]*' | sed 's/^[ ,]//' | sort -u)
[ -n "$options" ] || fail "no options found in --help"
for option in $options solve compose eval; do
  printf '%s\n' "$page_text" | grep -qe "$option" || fail "the man page lacks $option"
  for file in tsifroslov-cli.bash _tsifroslov-cli tsifroslov-cli.fish; do
    long=${option#--}
    short=${option#-}
    # fish names options without their dashes ("-l json", "-s j").
    grep -qe "$option" "$completions/$file" || grep -qE -- "-[ls] ($long|$short)( |\$)" \
      "$completions/$file" || fail "$file lacks $option"
  done
done
for status in 0 1 2 3 4 5 6 130 141 143; do
  grep -qx ".B $status" "$page" || fail "the man page lacks exit status $status"
done

bash -n "$completions/tsifroslov-cli.bash" || fail "bash rejects its completion"
for shell in zsh fish; do
  if ! command -v $shell >/dev/null; then
    fail "$shell is not installed, so its completion cannot be checked (scripts/install-dependencies.sh installs it)"
  fi
done
zsh -n "$completions/_tsifroslov-cli" || fail "zsh rejects its completion"
fish --no-execute "$completions/tsifroslov-cli.fish" || fail "fish rejects its completion"

# The bash completion offers the options of the command being typed, and no text.
offered=$(bash -c '. "$1"; COMP_WORDS=(tsifroslov-cli solve --a); COMP_CWORD=2; _tsifroslov_cli
  echo "${COMPREPLY[*]}"' sh "$completions/tsifroslov-cli.bash")
[ "$offered" = "--allow-leading-zeros" ] || fail "bash offers '$offered' for solve --a"
offered=$(bash -c '. "$1"; COMP_WORDS=(tsifroslov-cli eval -); COMP_CWORD=2; _tsifroslov_cli
  echo "${COMPREPLY[*]}"' sh "$completions/tsifroslov-cli.bash")
case " $offered " in *" --count "*|*" -z "*) fail "bash offers solve's options to eval: $offered" ;; esac
offered=$(fish -c "source '$completions/tsifroslov-cli.fish'; complete -C 'tsifroslov-cli comp'")
case $offered in compose*) ;; *) fail "fish offers '$offered' for comp" ;; esac
exit $failed
