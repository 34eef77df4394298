# Sourced by the scripts (test, demo, bench, fuzz): the Debian packages the builds and tests
# need, a quiet build step, the Wine runner and the stage that runs a script again under a
# virtual screen. The sourcing script has already changed into the source folder.

LUX_ROOT=$PWD

LUX_PACKAGES="cmake make g++ git googletest libgtest-dev libsqlite3-dev sqlite3
  g++-mingw-w64-x86-64 g++-mingw-w64-i686-posix mingw-w64-tools binutils-mingw-w64-x86-64 binutils-mingw-w64-i686 wine wine64 fonts-wine fonts-liberation
  xvfb xauth x11-utils imagemagick clang-14 libfuzzer-14-dev libclang-rt-14-dev"

# Installs the packages that are missing (Debian, as root), once.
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

# lux_build LOG COMMAND...: runs a build step with its output appended to LOG; on failure
# shows the log's end and stops the script.
lux_build() {
    local log=$1
    shift
    if ! "$@" >>"$log" 2>&1; then
        tail -n 30 "$log" >&2
        echo "$(basename "$0"): the build failed (whole log in $log)" >&2
        exit 1
    fi
}

# lux_wine PREFIX PROGRAM [ARGS...]: runs a Windows program under Wine in its own prefix,
# made on first use (cmake/wine-run).
lux_wine() { "$LUX_ROOT/cmake/wine-run" "$@"; }

# lux_on_virtual_screen STAGE ARGS...: runs the calling script again on a virtual screen
# (Xvfb) with LUX_STAGE=STAGE, in place of this process.
lux_on_virtual_screen() {
    local stage=$1
    shift
    LUX_STAGE=$stage exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$@"
}
