#!/usr/bin/env bash
# Installs the Debian packages of .ci/debian-packages that are missing. Safe to run again.
set -euo pipefail
cd "$(dirname "$0")/.."

as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

# The win32 build takes libpq's source from Debian's PostgreSQL source package (apt-get source),
# which needs deb-src entries. They are made from the machine's own deb entries (same archive,
# suites, components and key), in a file of their own that a later run leaves as it is.
deb_src=/etc/apt/sources.list.d/quex-deb-src.sources
updated=
if ! grep -rqsE '^\s*(Types:.*\<deb-src\>|deb-src\s)' /etc/apt/sources.list /etc/apt/sources.list.d/; then
  if [ -f /etc/apt/sources.list.d/debian.sources ]; then
    entries=$(sed -E 's/^Types:.*/Types: deb-src/' /etc/apt/sources.list.d/debian.sources)
  elif [ -f /etc/apt/sources.list ]; then
    entries=$(sed -nE 's/^\s*deb(\s)/deb-src\1/p' /etc/apt/sources.list)
    deb_src=/etc/apt/sources.list.d/quex-deb-src.list
  else
    echo "no Debian archive in /etc/apt to take source packages from" >&2
    exit 1
  fi
  echo "Adding Debian source entries: $deb_src"
  printf '%s\n' "$entries" | as_root tee "$deb_src" >/dev/null
  as_root apt-get update -qq
  updated=1
fi

mapfile -t packages < <(grep -vE '^\s*(#|$)' .ci/debian-packages)
missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi
echo "Installing: ${missing[*]}"
if printf '%s\n' "${missing[@]}" | grep -q ':i386$' && ! dpkg --print-foreign-architectures | grep -qx i386; then
  as_root dpkg --add-architecture i386
fi
[ -n "$updated" ] || as_root apt-get update -qq
as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
