#!/usr/bin/env bash
# Installs the Debian packages named in the given lists that this machine lacks.
#
#   tools/scripts/install_packages.sh tools/scripts/packages-play.txt [more lists...]
#
# A list holds one package a line; '#' starts a comment. "unless-command:NAME" after a package leaves it out
# where a command of that name is already there (from another packaging that conflicts with it). A machine that has them all installs nothing and
# asks nothing, so the commands stay quick once set up. Installing needs apt-get and either root or sudo;
# without them this says which packages are missing and how to get them, and fails.
set -euo pipefail

if [[ $# -eq 0 ]]; then
  echo "usage: $0 LIST..." >&2
  exit 2
fi

wanted=()
declare -A listed=()
for list in "$@"; do
  while read -r name condition _; do
    if [[ $condition == unless-command:* ]] && command -v "${condition#unless-command:}" >/dev/null; then
      continue
    fi
    if [[ -n $name && $name != \#* && ! -v listed[$name] ]]; then
      wanted+=("$name")
      listed[$name]=1
    fi
  done <"$list"
done

# dpkg-query names what it knows, with a status whose second letter is "i" once installed. Unknown names are
# missing too.
declare -A installed=()
if command -v dpkg-query >/dev/null; then
  while read -r status name; do
    if [[ ${status:1:1} == i ]]; then installed[$name]=1; fi
  done < <(dpkg-query -W -f='${db:Status-Abbrev} ${Package}\n' "${wanted[@]}" 2>/dev/null || true)
fi
missing=()
for name in "${wanted[@]}"; do
  [[ -v installed[$name] ]] || missing+=("$name")
done
if [[ ${#missing[@]} -eq 0 ]]; then exit 0; fi

if ! command -v apt-get >/dev/null; then
  echo "Flickwell needs these Debian 12 packages, and this system has no apt-get to install them:" >&2
  echo "  ${missing[*]}" >&2
  echo "Install their counterparts with your system's package manager, then run this again." >&2
  exit 1
fi

if [[ $EUID -eq 0 ]]; then
  as_root=()
elif command -v sudo >/dev/null; then
  as_root=(sudo)
else
  echo "Flickwell needs these packages, and installing them takes root (there is no sudo here):" >&2
  echo "  ${missing[*]}" >&2
  echo "As root, run:  apt-get install ${missing[*]}" >&2
  exit 1
fi

echo "Installing the missing Debian packages${as_root:+ through sudo}: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update -q
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
