# Shared by scripts/run and scripts/test: Debian packages and the build.
# shellcheck shell=bash

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD_DIR=${KESIF_BUILD_DIR:-$ROOT/build}

PACKAGES=(
  cmake ninja-build g++ pkg-config
  qt6-base-dev libgl-dev libx11-dev qt6-translations-l10n
  firebird-dev libfbclient2 firebird3.0-server-core firebird3.0-utils
  libsodium-dev qtkeychain-qt6-dev libfreexl-dev libzint-dev
  # the report engine (third_party/limereport) builds on these
  qt6-declarative-dev qt6-svg-dev
  # report tests read their PDFs back as text, Turkish letters included
  poppler-utils fonts-dejavu-core
)

as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

install_packages() {
  local missing=()
  local p
  for p in "${PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    as_root env DEBIAN_FRONTEND=noninteractive apt-get update -q
    as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -q "${missing[@]}"
  fi
}

# Several operating-system users of one PC open the same data folder with the
# embedded engine: their engines meet in one lock folder, which the group
# "kesifstok" shares (setgid, mode 2770). The user running this joins the
# group (effective from the next login).
setup_shared_lock() {
  local lock=${KESIF_FIREBIRD_LOCK:-/var/tmp/kesifstok-lock}
  local user=${SUDO_USER:-$(id -un)}
  getent group kesifstok >/dev/null || as_root groupadd kesifstok
  if [ "$user" != root ] && ! id -nG "$user" | tr ' ' '\n' | grep -qx kesifstok; then
    as_root usermod -aG kesifstok "$user"
    echo "$user kesifstok grubuna eklendi; başka kullanıcılar için: usermod -aG kesifstok <kullanıcı>"
  fi
  as_root mkdir -p "$lock"
  # Owned by this user, so it works before the new group membership does.
  if [ "$user" != root ] && [ "$(stat -c %U "$lock")" = root ]; then as_root chown "$user" "$lock"; fi
  as_root chgrp kesifstok "$lock"
  as_root chmod 2770 "$lock"
}

build() {
  cmake -S "$ROOT" -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$BUILD_DIR" --parallel "$(nproc)"
}
