#!/usr/bin/env bash
# tests/release/signing_test.sh
#
# The signed release, with a certificate authority and a code-signing certificate made here
# for the test with openssl (in build/release-signing, never kept in the sources):
#   - scripts/package --check with that certificate: both folders' unsigned packages
#     identical, each signed program its unsigned self plus a signature;
#   - osslsigncode verify against that authority: the three programs in the zip, the
#     installer, and the uninstaller the installer puts in place under Wine; the signature
#     names the product and its address and uses SHA-256;
#   - SHA256SUMS holds the signed programs' hashes;
#   - a program changed after signing, and one signed by a certificate of another authority,
#     fail the check.
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$PWD
work=$root/build/release-signing
prefix=$work/wineprefix
failures=0
fail() { echo "  FAIL: $*"; failures=$((failures + 1)); }
pass() { echo "  ok: $*"; }
windows_path() { local path=$1; echo "Z:${path//\//\\}"; }
trap 'WINEPREFIX="$prefix" wineserver -k 2>/dev/null || true' EXIT

version=$(sed -n 's/^project(luxorbita VERSION \([0-9][0-9.]*\)[ )].*/\1/p' CMakeLists.txt)
rm -rf "$work/ca" "$work/dist" "$work/zip" "$work/host"
mkdir -p "$work/ca" "$work/zip"

# make_authority NAME FOLDER: a CA and a code-signing certificate it issued, as PKCS#12
# FOLDER/signing.pfx with its password in FOLDER/password.
make_authority() {
  local name=$1 ca=$2
  mkdir -p "$ca"
  openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=$name" -keyout "$ca/ca.key" -out "$ca/ca.pem" \
    -addext "basicConstraints=critical,CA:TRUE" -addext "keyUsage=critical,keyCertSign,cRLSign" 2>/dev/null
  openssl req -newkey rsa:2048 -nodes -subj "/CN=LuxOrbita (teste)" -keyout "$ca/signing.key" -out "$ca/signing.csr" 2>/dev/null
  printf 'basicConstraints=CA:FALSE\nkeyUsage=critical,digitalSignature\nextendedKeyUsage=codeSigning\n' >"$ca/ext.cnf"
  openssl x509 -req -days 2 -in "$ca/signing.csr" -CA "$ca/ca.pem" -CAkey "$ca/ca.key" -CAcreateserial \
    -extfile "$ca/ext.cnf" -out "$ca/signing.pem" 2>/dev/null
  openssl rand -hex 16 >"$ca/password"
  openssl pkcs12 -export -in "$ca/signing.pem" -inkey "$ca/signing.key" -out "$ca/signing.pfx" -passout "file:$ca/password"
}
make_authority "LuxOrbita CA de teste" "$work/ca/ours"
make_authority "Outra CA" "$work/ca/other"
ca=$work/ca/ours/ca.pem
url=https://luxorbita.example/
# verify FILE: osslsigncode's check against the test's authority (no time stamp: none is
# reachable here).
verify() { osslsigncode verify -CAfile "$ca" -in "$1" >"$work/verify.log" 2>&1; }
signed_as_product() { grep -q "Text description: LuxOrbita" "$work/verify.log" && grep -q "URL description: $url" "$work/verify.log" &&
                      grep -q "Message digest algorithm  : SHA256" "$work/verify.log"; }

echo "== scripts/package --check with a test certificate"
if LUX_SIGN_PFX=$work/ca/ours/signing.pfx LUX_SIGN_PASSWORD_FILE=$work/ca/ours/password LUX_SIGN_URL=$url \
   scripts/package --check --dist "$work/dist" >"$work/package.log" 2>&1; then
  pass "signed package built; --check: unsigned contents identical in both folders"
else
  fail "scripts/package --check with a certificate failed:"; sed 's/^/    /' "$work/package.log"
fi
zip=$work/dist/LuxOrbita-$version.zip setup=$work/dist/LuxOrbita-setup-$version.exe
[ -f "$zip" ] && [ -f "$setup" ] || { echo "signing_test: no package in $work/dist" >&2; exit 1; }
unzip -q "$zip" -d "$work/zip"

for exe in luxsetup.exe LuxOrbita/luxsend.exe LuxOrbita/luxport.exe "$(basename "$setup")"; do
  file=$work/zip/$exe
  [ -f "$file" ] || file=$work/dist/$exe
  verify "$file" && signed_as_product && pass "$exe: signature valid (SHA-256, LuxOrbita, $url)" ||
    fail "$exe: $(grep -E 'verification|Failed|error' "$work/verify.log" | head -n 2 | paste -sd' ')"
done
(cd "$work/zip" && tr -d '\r' <SHA256SUMS | sha256sum --check --quiet --strict -) &&
  pass "SHA256SUMS holds the hashes of the signed programs" || fail "SHA256SUMS does not match the signed programs"

# A program changed after signing: one byte of its code.
cp "$work/zip/LuxOrbita/luxsend.exe" "$work/changed.exe"
printf '\x90' | dd of="$work/changed.exe" bs=1 seek=2000 conv=notrunc 2>/dev/null
! verify "$work/changed.exe" && pass "a program changed after signing fails the check" ||
  fail "a program changed after signing passes the check"
# The same program signed with a certificate of another authority.
rm -f "$work/unsigned.exe" "$work/other.exe"
osslsigncode remove-signature -in "$work/zip/LuxOrbita/luxsend.exe" -out "$work/unsigned.exe" >/dev/null
osslsigncode sign -pkcs12 "$work/ca/other/signing.pfx" -readpass "$work/ca/other/password" -h sha256 \
  -in "$work/unsigned.exe" -out "$work/other.exe" >/dev/null
! verify "$work/other.exe" && pass "a program signed under another authority fails the check" ||
  fail "a program signed under another authority passes the check"
! verify "$work/unsigned.exe" && pass "an unsigned program fails the check" || fail "an unsigned program passes the check"

echo "== the uninstaller the signed installer puts in place (Wine)"
host=$work/host
mkdir -p "$host/LuxOrbita"
printf 'tipo_banco: access\r\n' >"$host/dz_config.ini"
(cd "$work/dist" && WINEDEBUG=-all "$root/cmake/wine-run" "$prefix" cmd /c "$(basename "$setup") /S /D=$(windows_path "$host")" \
   >/dev/null 2>&1) || true
uninstaller=$host/LuxOrbita/desinstalar-luxorbita.exe
[ -f "$uninstaller" ] && verify "$uninstaller" && signed_as_product &&
  pass "desinstalar-luxorbita.exe: signature valid" ||
  fail "desinstalar-luxorbita.exe: $( [ -f "$uninstaller" ] && grep -E 'verification|Failed' "$work/verify.log" | head -n 2 | paste -sd' ' || echo missing)"
cmp -s "$host/LuxOrbita/luxsend.exe" "$work/zip/LuxOrbita/luxsend.exe" && pass "the installer puts the signed luxsend.exe in place" ||
  fail "the installed luxsend.exe is not the signed one"

if [ $failures = 0 ]; then echo "signing tests passed"; else echo "signing tests: $failures failed"; exit 1; fi
