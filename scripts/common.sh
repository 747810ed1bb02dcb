# Shared by scripts/run and scripts/test: Debian packages and the build.
# shellcheck shell=bash

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD_DIR=${KESIF_BUILD_DIR:-$ROOT/build}

PACKAGES=(
  cmake ninja-build g++ pkg-config
  qt6-base-dev libgl-dev libx11-dev qt6-translations-l10n
  firebird-dev libfbclient2 firebird3.0-server-core firebird3.0-utils
  libsodium-dev qtkeychain-qt6-dev libfreexl-dev libzip-dev libxlsxwriter-dev libzint-dev
  # the report engine (third_party/limereport) builds on these
  qt6-declarative-dev qt6-svg-dev
  # TIFF among the preview's picture exports
  qt6-image-formats-plugins
  # its Turkish texts are compiled with lrelease
  qt6-l10n-tools
  # report tests read their PDFs back as text, Turkish letters included
  poppler-utils fonts-dejavu-core
  # the label template tests read the printed barcodes back; the ZPL test
  # draws the barcodes a label printer would print
  zbar-tools zint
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
  # shellcheck disable=SC2086 # KESIF_CMAKE_ARGS holds several arguments
  cmake -S "$ROOT" -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo ${KESIF_CMAKE_ARGS:-} >/dev/null
  cmake --build "$BUILD_DIR" --parallel "$(nproc)"
}

# A Firebird server on loopback for the tests that need a real server. It runs
# as the user running the tests from a private root under the build folder,
# with its own port, configuration, security database and lock folder: it
# reads and writes the tests' temporary folders and leaves the system's
# Firebird alone. The SYSDBA password is made up anew on every start and
# reaches the tests through the environment only. Where the server cannot be
# installed or started the tests that need it are skipped.
TEST_SERVER_DIR=${KESIF_TEST_SERVER_DIR:-$BUILD_DIR/test-server}
TEST_SERVER_PORT=${KESIF_TEST_SERVER_PORT:-3055}

install_test_server() {
  dpkg-query -W -f='${Status}' firebird3.0-server 2>/dev/null | grep -q "install ok installed" && return 0
  echo "Installing: firebird3.0-server"
  # The package starts the system's server where it can; the tests start
  # their own, so its start is refused for the installation (policy-rc.d).
  local policy=/usr/sbin/policy-rc.d made=0 status=0
  if [ ! -e "$policy" ]; then
    printf '#!/bin/sh\nexit 101\n' | as_root tee "$policy" >/dev/null && as_root chmod 755 "$policy" && made=1
  fi
  as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -q firebird3.0-server ||
    { as_root env DEBIAN_FRONTEND=noninteractive apt-get update -q &&
      as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -q firebird3.0-server; } || status=$?
  if [ "$made" = 1 ]; then as_root rm -f "$policy"; fi
  return $status
}

test_server_stop() {
  local pidfile=$TEST_SERVER_DIR/server.pid pid i
  [ -f "$pidfile" ] || return 0
  pid=$(cat "$pidfile")
  rm -f "$pidfile"
  kill -TERM "$pid" 2>/dev/null || return 0
  for i in $(seq 100); do
    kill -0 "$pid" 2>/dev/null || return 0
    sleep 0.1
  done
  kill -KILL "$pid" 2>/dev/null || true
}

# Starts the server of an existing private root and waits until it listens.
test_server_start() {
  local i
  ( export FIREBIRD=$TEST_SERVER_DIR/root FIREBIRD_LOCK=$TEST_SERVER_DIR/lock
    setsid /usr/sbin/firebird >>"$TEST_SERVER_DIR/server.log" 2>&1 </dev/null &
    echo $! >"$TEST_SERVER_DIR/server.pid" )
  for i in $(seq 100); do
    if (exec 3<>"/dev/tcp/127.0.0.1/$TEST_SERVER_PORT") 2>/dev/null; then return 0; fi
    sleep 0.1
  done
  echo "The test server did not start; see $TEST_SERVER_DIR/server.log" >&2
  test_server_stop
  return 1
}

test_server_restart() {
  test_server_stop
  test_server_start
}

# Builds the private root, starts the server and exports KESIF_TEST_SERVER
# (127.0.0.1/port), KESIF_TEST_SERVER_USER, KESIF_TEST_SERVER_PASSWORD and
# KESIF_TEST_SERVER_RESTART (a shell command that restarts it).
start_test_server() {
  local system='' d f password
  install_test_server || { echo "firebird3.0-server could not be installed: the server tests are skipped" >&2; return 0; }
  for d in /usr/lib/*/firebird/3.0; do
    [ -d "$d/plugins" ] && system=$d
  done
  if [ -z "$system" ] || [ ! -x /usr/sbin/firebird ]; then
    echo "No Firebird server found: the server tests are skipped" >&2
    return 0
  fi
  test_server_stop
  rm -rf "$TEST_SERVER_DIR"
  mkdir -p "$TEST_SERVER_DIR/root/intl" "$TEST_SERVER_DIR/lock"
  for f in plugins lib UDF firebird.msg plugins.conf; do
    ln -s "$system/$f" "$TEST_SERVER_DIR/root/$f"
  done
  cp -L "$system"/intl/* "$TEST_SERVER_DIR/root/intl/"
  cat >"$TEST_SERVER_DIR/root/firebird.conf" <<CONF
# The tests' server: loopback only, its own port and security database.
RemoteServicePort = $TEST_SERVER_PORT
RemoteBindAddress = 127.0.0.1
ServerMode = Super
SecurityDatabase = $TEST_SERVER_DIR/security3.fdb
CONF
  password=$(head -c 24 /dev/urandom | base64 | tr -dc 'A-Za-z0-9' | head -c 20)
  # The security database, made by the embedded engine of this root.
  if ! printf "create database '%s';\ncreate user SYSDBA password '%s' using plugin Srp;\ncommit;\n" \
      "$TEST_SERVER_DIR/security3.fdb" "$password" |
      FIREBIRD=$TEST_SERVER_DIR/root FIREBIRD_LOCK=$TEST_SERVER_DIR/lock isql-fb -q -user SYSDBA >"$TEST_SERVER_DIR/setup.log" 2>&1; then
    echo "The test server's security database could not be made (see $TEST_SERVER_DIR/setup.log): the server tests are skipped" >&2
    return 0
  fi
  test_server_start || return 0
  trap test_server_stop EXIT
  export KESIF_TEST_SERVER="127.0.0.1/$TEST_SERVER_PORT"
  export KESIF_TEST_SERVER_USER=SYSDBA
  export KESIF_TEST_SERVER_PASSWORD=$password
  export KESIF_TEST_SERVER_RESTART="KESIF_BUILD_DIR='$BUILD_DIR' KESIF_TEST_SERVER_DIR='$TEST_SERVER_DIR' KESIF_TEST_SERVER_PORT=$TEST_SERVER_PORT bash -c 'source \"$ROOT/scripts/common.sh\" && test_server_restart'"
  echo "Test server: $KESIF_TEST_SERVER"
}
