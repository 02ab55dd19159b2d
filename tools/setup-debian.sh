#!/bin/sh
# Installs what building and testing Sorvel needs on Debian 12, as root or
# through sudo. Installs nothing when everything is present already.
set -eu

packages="cmake g++ make python3 pkg-config
libgtest-dev googletest libbenchmark-dev libsndfile1-dev
clang libclang-rt-14-dev clang-format
g++-mingw-w64-x86-64 g++-mingw-w64-i686 binutils-mingw-w64-x86-64 binutils-mingw-w64-i686
gcc-12-multilib g++-12-multilib g++-aarch64-linux-gnu qemu-user wine64
lsp-plugins-vst zam-plugins ardour
lv2-dev sordi lilv-utils liblilv-dev ffmpeg
libcli11-dev nlohmann-json3-dev libcairo2-dev libfontconfig-dev
valgrind
dpkg-dev file lintian groff-base
emscripten chromium-headless-shell libcpp-httplib-dev"

if [ "${1:-}" = "--minimal" ]; then
    packages="cmake g++ make pkg-config libsndfile1-dev lv2-dev liblilv-dev
libcli11-dev nlohmann-json3-dev libcairo2-dev libfontconfig-dev"
fi

if [ "${1:-}" != "--minimal" ]; then
    # Node may come from elsewhere (NodeSource's package brings its own npm).
    command -v node >/dev/null 2>&1 || packages="$packages nodejs"
    command -v npm >/dev/null 2>&1 || packages="$packages npm"
fi

# The browser tests' driver, at the versions tests/web/package-lock.json pins.
install_browser_driver() {
    [ "${1:-}" = "--minimal" ] && return 0
    web_tests="$(dirname "$0")/../tests/web"
    cmp -s "$web_tests/package-lock.json" "$web_tests/node_modules/.sorvel-installed-lock" && return 0
    echo "setup-debian: installing the browser test driver (npm ci)" >&2
    (cd "$web_tests" && npm ci --no-audit --no-fund --loglevel=error &&
        cp package-lock.json node_modules/.sorvel-installed-lock)
}

missing=""
for package in $packages; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
        missing="$missing $package"
    fi
done
if [ -z "$missing" ]; then
    install_browser_driver "${1:-}"
    exit 0
fi

if [ "$(id -u)" -eq 0 ]; then
    as_root=""
elif command -v sudo >/dev/null 2>&1; then
    as_root="sudo"
else
    echo "setup-debian: need root or sudo to install:$missing" >&2
    exit 1
fi
echo "setup-debian: installing$missing" >&2
$as_root apt-get update -q
# shellcheck disable=SC2086
DEBIAN_FRONTEND=noninteractive $as_root apt-get -o DPkg::Lock::Timeout=900 install -y -q \
    --no-install-recommends $missing
install_browser_driver "${1:-}"
