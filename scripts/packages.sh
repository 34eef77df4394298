# Sourced by the scripts: installs the Debian packages the builds and tests need, once.
LUX_PACKAGES="cmake make g++ git googletest libgtest-dev libbenchmark-dev libsqlite3-dev sqlite3
  g++-mingw-w64-x86-64 g++-mingw-w64-i686-posix mingw-w64-tools binutils-mingw-w64-x86-64 binutils-mingw-w64-i686 wine wine64 fonts-wine fonts-liberation
  xvfb xauth x11-utils imagemagick clang-14 libfuzzer-14-dev libclang-rt-14-dev
  nsis zip unzip wine32:i386"

lux_install_packages() {
    local missing=""
    for package in $LUX_PACKAGES; do
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing="$missing $package"
    done
    if [ -n "$missing" ]; then
        echo "Installing:$missing"
        export DEBIAN_FRONTEND=noninteractive
        apt-get update -qq
        # shellcheck disable=SC2086
        apt-get install -y -qq --no-install-recommends $missing >/dev/null
    fi
}
