# Sourced by the scripts (test, demo, bench, fuzz): the Debian packages the builds and tests
# need, a quiet build step, the Wine runner and the stage that runs a script again under a
# virtual screen. The sourcing script has already changed into the source folder.

LUX_ROOT=$PWD

LUX_PACKAGES="cmake make g++ git googletest libgtest-dev libsqlite3-dev sqlite3
  g++-mingw-w64-x86-64 g++-mingw-w64-i686-posix mingw-w64-tools binutils-mingw-w64-x86-64 binutils-mingw-w64-i686 wine wine64 fonts-wine fonts-liberation
  xvfb xauth x11-utils imagemagick clang-14 libfuzzer-14-dev libclang-rt-14-dev
  wine32:i386 nsis zip unzip osslsigncode openssl"

# Installs the packages that are missing (Debian, as root), once.
lux_install_packages() {
    local missing=""
    for package in $LUX_PACKAGES; do
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing="$missing $package"
    done
    if [ -n "$missing" ]; then
        echo "Installing:$missing"
        export DEBIAN_FRONTEND=noninteractive
        # 32-bit Wine runs the 32-bit programs we ship.
        dpkg --print-foreign-architectures | grep -qx i386 || dpkg --add-architecture i386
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

# The DLLs that every Windows 7 has; a program we ship imports no other.
LUX_WINDOWS7_DLLS="KERNEL32.dll USER32.dll GDI32.dll ADVAPI32.dll SHELL32.dll COMCTL32.dll ole32.dll
  OLEAUT32.dll msvcrt.dll"

# lux_imported_dlls EXE: the DLLs a Windows program imports, one a line.
lux_imported_dlls() { objdump -p "$1" | sed -n 's/^\s*DLL Name: //p'; }

# lux_imported_functions EXE: "DLL function" for each function a Windows program imports.
lux_imported_functions() {
    objdump -p "$1" | awk -F'\t' '/DLL Name:/ { split($2, name, " "); dll = name[3]; next }
                                   !NF || $2 ~ /^vma:/ { next }
                                   dll && NF >= 3 { split($3, f, " "); if (f[2] != "") print dll, f[2] }
                                   /^$/ { dll = "" }'
}

# lux_check_imports EXE: prints the DLLs EXE imports; fails when one is not a Windows 7 DLL
# (a runtime such as libstdc++-6.dll would have to lie beside the program).
lux_check_imports() {
    local dll others=""
    for dll in $(lux_imported_dlls "$1"); do
        grep -qiw -- "$dll" <<<"$LUX_WINDOWS7_DLLS" || others="$others $dll"
    done
    echo "$(basename "$1"): $(lux_imported_dlls "$1" | paste -sd' ')"
    if [ -n "$others" ]; then
        echo "$1 imports DLLs that Windows 7 does not have:$others" >&2
        return 1
    fi
}

# lux_on_virtual_screen STAGE ARGS...: runs the calling script again on a virtual screen
# (Xvfb) with LUX_STAGE=STAGE, in place of this process.
lux_on_virtual_screen() {
    local stage=$1
    shift
    LUX_STAGE=$stage exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$@"
}
