#!/usr/bin/env bash
# tests/release/installer_test.sh [DIST_FOLDER]
#
# Tests the package that scripts/package wrote into DIST_FOLDER (default dist/):
#   - the zip: its entries in order, SHA256SUMS, LEIAME.txt as Notepad on Windows 7 reads it,
#     32-bit programs;
#   - the installer under Wine, in sample host folders under build/package-test/hosts: a silent
#     install puts every file in place and runs luxsetup.exe; other folders are refused with
#     nothing copied; a reinstall updates the programs and keeps the host's and the maker's
#     files; the uninstaller removes the programs and nothing else;
#   - a program held open (as a running luxsend.exe is): a silent reinstall ends with exit code
#     6 and replaces nothing, the uninstaller removes the rest and names what it left;
#   - the uninstall entry's own quiet command: its exit code is the uninstaller's (2 naming the
#     held file in the journal, then 0), and after it nothing of ours is left but the journal,
#     the lock file and the punch archive;
#   - a registration step that fails in a silent installation: luxsetup.exe, given
#     /silencioso, shows no message box and the installation ends.
# When the ADO stand-in is built, the statements luxsetup.exe executed are checked as well.
# It runs on a virtual screen (Xvfb) in the Wine prefix build/package-test/wineprefix.
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$PWD
dist=$(realpath "${1:-dist}")

if [ -z "${DISPLAY:-}" ]; then exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$dist"; fi

version=$(sed -n 's/^project(luxorbita VERSION \([0-9][0-9.]*\)[ )].*/\1/p' CMakeLists.txt)
zip=$dist/LuxOrbita-$version.zip
setup=$dist/LuxOrbita-setup-$version.exe
work=$root/build/package-test
prefix=$work/wineprefix
failures=0

fail() { echo "  FAIL: $*"; failures=$((failures + 1)); }
pass() { echo "  ok: $*"; }
wine_run() { "$root/cmake/wine-run" "$prefix" "$@"; }
# A Unix path as the Windows side sees it (drive Z: is the Unix root).
windows_path() { local path=$1; echo "Z:${path//\//\\}"; }
trap 'WINEPREFIX="$prefix" wineserver -k 2>/dev/null || true' EXIT

[ -f "$zip" ] && [ -f "$setup" ] || { echo "installer_test: no $zip or $setup; run scripts/package" >&2; exit 1; }
rm -rf "$work/zip" "$work/hosts"
mkdir -p "$work/zip" "$work/hosts"

# ---- The zip ----------------------------------------------------------------------------------
echo "== the zip $(basename "$zip")"
entries=$(unzip -Z1 "$zip" | paste -sd' ')
expected="LEIAME.txt luxsetup.exe LuxOrbita/ LuxOrbita/luxsend.exe LuxOrbita/luxport.exe SHA256SUMS"
[ "$entries" = "$expected" ] && pass "entries in order: $entries" || fail "entries are: $entries"
unzip -q "$zip" -d "$work/zip"
package=$work/zip

if (cd "$package" && tr -d '\r' <SHA256SUMS | sha256sum --check --quiet --strict -) &&
   [ "$(tr -d '\r' <"$package/SHA256SUMS" | awk '{ print $2 }' | sort | paste -sd' ')" = \
     "LEIAME.txt LuxOrbita/luxport.exe LuxOrbita/luxsend.exe luxsetup.exe" ]; then
  pass "SHA256SUMS covers the guide and the three programs and matches them"
else
  fail "SHA256SUMS does not match the files"
fi

leiame=$package/LEIAME.txt
problems=""
[ "$(head -c 3 "$leiame" | od -An -tx1 | tr -d ' ')" = efbbbf ] || problems+=" no UTF-8 byte order mark;"
tail -c +4 "$leiame" | iconv -f UTF-8 -t UTF-16 >/dev/null 2>&1 || problems+=" not UTF-8;"
[ "$(tr -cd '\n' <"$leiame" | wc -c)" = "$(grep -c $'\r$' "$leiame")" ] || problems+=" a line not ended by CR LF;"
[ "$(tr -cd '\r' <"$leiame" | wc -c)" = "$(tr -cd '\n' <"$leiame" | wc -c)" ] || problems+=" a CR outside a line end;"
grep -q '@VERSION@' "$leiame" && problems+=" @VERSION@ left in it;"
grep -q "LuxOrbita-setup-$version.exe" "$leiame" || problems+=" the installer's name is missing;"
# Every message the programs show, as the sources spell it, has its place in the guide.
for message in "Número do equipamento não informado!" "Preencha corretamente a porta" \
               "Não foi possível ler o arquivo de configuração" "Não foi possível iniciar o programa" \
               "Nenhum dado foi enviado ao relógio." "As marcações do relógio não foram coletadas." \
               "e o sistema leria de novo as marcações antigas" "pelo arquivo convertido." \
               "Verifique se a pasta permite gravação" "Erro: " "o maior id da tabela equipamentos_modelos" \
               "a variável de ambiente LUXSETUP_SCRAMBLE_OFFSET" \
               "Não foi possível localizar a pasta do programa." "Ocorreu um erro inesperado" \
               "ele pede permissão de administrador, e a permissão foi recusada." \
               "parece errada. Acerte a data do Windows antes de enviar. Deseja enviar assim mesmo?" \
               "uma pasta protegida do Windows onde o programa do relógio não vê os mesmos arquivos que o sistema."; do
  grep -rqF "$message" common transfer portsetup registration || problems+=" \"$message\" is no longer in the sources;"
  tr -d '\r' <"$leiame" | tr '\n' ' ' | tr -s ' ' | grep -qF "$message" || problems+=" \"$message\" is not explained;"
done
[ -z "$problems" ] && pass "LEIAME.txt: UTF-8 with BOM, CR LF, version filled in, every message explained" ||
  fail "LEIAME.txt:$problems"

for exe in luxsetup.exe LuxOrbita/luxsend.exe LuxOrbita/luxport.exe; do
  # The PE header's machine field: 014c is i386, which runs on 32- and 64-bit Windows.
  pe=$(od -An -tu4 -j 60 -N 4 "$package/$exe" | tr -d ' ')
  machine=$(od -An -tx2 -j $((pe + 4)) -N 2 "$package/$exe" | tr -d ' ')
  stamp=$(od -An -tu4 -j $((pe + 8)) -N 4 "$package/$exe" | tr -d ' ')
  [ "$machine" = 014c ] && [ "$stamp" = 0 ] && pass "$exe: 32-bit, no link time stamp" ||
    fail "$exe: machine $machine, time stamp $stamp"
done

# ---- Sample host folders ----------------------------------------------------------------------
# make_host FOLDER: a host's folder as the installer finds it at a client's site.
make_host() {
  local host=$1
  mkdir -p "$host/LuxOrbita"
  printf 'placeholder for the host program\r\n' >"$host/velorin.exe"
  printf '# Banco de dados do sistema\r\ntipo_banco: access\r\n' >"$host/dz_config.ini"
  printf 'the host database\r\n' >"$host/kemb.mdb"
  printf 'the maker device program\r\n' >"$host/LuxOrbita/Luxorbita.exe"
  printf 'Porta:3\r\n' >"$host/LuxOrbita/Config07.ini"
  printf 'porta=3\r\n' >"$host/LuxOrbita/config.ini"
  printf '0042 13122026 0815\r\n' >"$host/LuxOrbita/bat_sai.txt"
  printf '01 0800 1200 1300 1800\r\n' >"$host/LuxOrbita/hor_sai.txt"
  printf '0042 01\r\n' >"$host/LuxOrbita/fun_sai.txt"
  printf '1 0800\r\n' >"$host/LuxOrbita/sir_sai.txt"
}
ours='^\./(luxsetup\.exe|LuxOrbita/(luxsend|luxport|desinstalar-luxorbita)\.exe)$'
# The run journal, which luxsetup writes like every program of ours, and which stays for the
# support person after an uninstall.
journal='^\./(LuxOrbita/)?luxorbita\.log(\.1)?$'
# Every file and folder of a host that is not the installer's nor the journal, with the
# files' hashes.
host_state() {
  (cd "$1" && find . -mindepth 1 | LC_ALL=C sort | grep -Ev "$ours" | grep -Ev "$journal" |
    while read -r entry; do
      if [ -d "$entry" ]; then echo "$entry/"; else echo "$entry $(sha256sum <"$entry" | cut -c1-16)"; fi
    done)
}
# The installer's files in a host: each the same bytes as in the zip.
programs_in_place() {
  local host=$1 exe
  for exe in luxsetup.exe LuxOrbita/luxsend.exe LuxOrbita/luxport.exe; do
    cmp -s "$host/$exe" "$package/$exe" || return 1
  done
  [ -f "$host/LuxOrbita/desinstalar-luxorbita.exe" ]
}
no_programs() {
  local host=$1
  [ -z "$(cd "$host" && find . -mindepth 1 | grep -E "$ours")" ]
}
# install FOLDER: the silent installation into FOLDER; prints the installer's exit code. The
# command line goes through cmd as a person types it: /D= last, unquoted even with spaces.
install() {
  local status=0
  (cd "$(dirname "$setup")" && wine_run cmd /c "$(basename "$setup") /S /D=$(windows_path "$1")" >/dev/null 2>&1) || status=$?
  echo $status
}
uninstall() {
  wine_run "$1/LuxOrbita/desinstalar-luxorbita.exe" /S >/dev/null 2>&1 || true
  # The uninstaller hands over to a copy of itself in the temporary folder: wait for it.
  WINEPREFIX="$prefix" wineserver -w
}
# uninstall_in_place HOST: the uninstaller run from its folder without the hand-over, so its
# exit code is its own; prints it.
uninstall_in_place() {
  local status=0
  wine_run "$1/LuxOrbita/desinstalar-luxorbita.exe" /S "_?=$(windows_path "$1/LuxOrbita")" >/dev/null 2>&1 || status=$?
  echo $status
}
# hold FILE: FILE held open without sharing by a Windows process (tests/release/hold_file.c)
# until release is called.
holder=$work/hold_file.exe
i686-w64-mingw32-gcc -O2 -municode -o "$holder" "$root/tests/release/hold_file.c"
hold() {
  rm -f "$work/held"
  wine_run "$holder" "$(windows_path "$1")" "$(windows_path "$work/held")" >/dev/null 2>&1 &
  holder_pid=$!
  local waited=0
  while [ ! -e "$work/held" ] && [ $waited -lt 300 ]; do sleep 0.1; waited=$((waited + 1)); done
  [ -e "$work/held" ]
}
release() { rm -f "$work/held"; wait "$holder_pid" 2>/dev/null || true; }
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\LuxOrbita'
# uninstall_value NAME: a value of the uninstall entry.
uninstall_value() {
  # reg writes to a pipe in the console's code page, 850 here.
  wine_run reg query "$uninstall_key" /v "$1" /reg:32 2>/dev/null |
    iconv -f CP850 -t UTF-8 | tr -d '\r' | sed -n 's/.*REG_SZ *//p'
}
uninstall_entry() { uninstall_value InstallLocation; }
# uninstall_by_entry: the entry's quiet command, run as it stands (a line of a batch file, so
# that its quotes reach Windows untouched); prints its exit code.
uninstall_by_entry() {
  local status=0
  printf '@%s\r\n@exit /b %%errorlevel%%\r\n' "$(uninstall_value QuietUninstallString)" >"$work/entry.cmd"
  wine_run cmd /c "$(windows_path "$work/entry.cmd")" >/dev/null 2>&1 || status=$?
  echo $status
}

# The registration: checked when the ADO stand-in is built (scripts/test builds it). It
# answers luxsetup.exe from a fixture and records the statements it is given.
ado_standin=${LUX_ADO_STANDIN_DLL:-$root/build/win32/tools/ado_standin/ado_standin.dll}
registration_checked() { [ -f "$ado_standin" ]; }
standin_folder=$work/ado-standin
register_ado_standin() {
  local progid clsid
  for progid in ADODB.Connection:'{43e7f672-2764-407d-b571-65e711d42334}' ADODB.Recordset:'{12073392-abe8-4bb1-bebf-9dc3313d64b9}'; do
    clsid=${progid#*:} progid=${progid%%:*}
    wine_run reg add "HKCR\\$progid\\CLSID" /ve /d "$clsid" /f /reg:32 >/dev/null 2>&1
    wine_run reg add "HKCR\\CLSID\\$clsid\\InprocServer32" /ve /d "$(windows_path "$ado_standin")" /f /reg:32 >/dev/null 2>&1
  done
  mkdir -p "$standin_folder"
  export ADO_STANDIN_FOLDER
  ADO_STANDIN_FOLDER=$(windows_path "$standin_folder")
}
# standin_database new|registered: the host database as the stand-in answers it, without
# the LuxOrbita row (highest id 31) or with it (id 32); the call record starts empty.
standin_database() {
  local tab=$'\t' model_row=""
  [ "$1" = registered ] && model_row="row${tab}I4:32"
  rm -f "$standin_folder/calls.txt"
  cat >"$standin_folder/fixture.txt" <<FIXTURE
table${tab}configs
table${tab}equipamentos_modelos
query${tab}select valor from configs where nome = 'Equipamento_LuxOrbita'${tab}valor
query${tab}SELECT ID FROM EQUIPAMENTOS_MODELOS WHERE MARCA = 'LuxOrbita' AND MODELO = 'LuxOrbita'${tab}ID
$model_row
query${tab}SELECT ID FROM EQUIPAMENTOS_MODELOS ORDER BY ID DESC${tab}ID
row${tab}I4:31
row${tab}I4:12
FIXTURE
}
# executed PATTERN: a statement luxsetup.exe executed matches PATTERN (grep -E).
executed() { grep -E "^Connection\.Execute"$'\t'"BSTR:$1" "$standin_folder/calls.txt" >/dev/null 2>&1; }
check_registration_rows() {
  case $1 in
    new) executed "insert into configs\(nome, valor\) values\('Equipamento_LuxOrbita', 'True'\)" &&
         executed "UPDATE CONFIGS SET VALOR = 'False' WHERE NOME = 'Com_Texto'" &&
         executed "INSERT INTO equipamentos_modelos .* VALUES \(32, 'LuxOrbita', 'LuxOrbita', 'LuxOrbita.luxport.exe /N'" ;;
    registered) executed "UPDATE equipamentos_modelos SET prg_configuracao = 'LuxOrbita.luxport.exe /N'" &&
                ! executed "INSERT INTO equipamentos_modelos" ;;
  esac
}

# ---- The installer ----------------------------------------------------------------------------
echo "== the installer $(basename "$setup") under Wine"
# The installer is a 32-bit program: wine-run makes anew a prefix that cannot run one.
wine_run cmd /c exit >/dev/null 2>&1 || { echo "installer_test: Wine does not start" >&2; exit 1; }
wine_run reg delete "$uninstall_key" /f /reg:32 >/dev/null 2>&1 || true
if registration_checked; then
  register_ado_standin
  installed=0 installed_without_device=4
  echo "  (ADO stand-in $ado_standin registered: luxsetup.exe reaches the host's database)"
else
  # Without ADO luxsetup.exe starts, cannot open the database and ends with 1, which the
  # installer reports as 3: that shows it ran luxsetup.exe and waited for its end.
  installed=3 installed_without_device=3
  echo "  note: the ADO stand-in is not built; the registration rows are not checked," \
       "only that the installer ran luxsetup.exe (exit code 3 while ADO is missing)"
fi

# A silent installation into a host folder whose name has spaces and accents.
host="$work/hosts/Ponto Eletrônico"
make_host "$host"
if registration_checked; then standin_database new; fi
before=$(host_state "$host")
status=$(install "$host")
[ "$status" = $installed ] && pass "silent install: exit code $status" || fail "silent install: exit code $status, not $installed"
programs_in_place "$host" && pass "luxsend.exe, luxport.exe and the uninstaller in LuxOrbita\\, luxsetup.exe in the host folder" ||
  fail "the programs are not all in place: $(cd "$host" && find . -name '*.exe' | sort | paste -sd' ')"
[ "$(host_state "$host")" = "$before" ] && pass "the host's and the maker's files untouched" ||
  fail "the host's files changed: $(diff <(echo "$before") <(host_state "$host") | grep '^[<>]' | paste -sd' ')"
[ "$(uninstall_entry)" = "$(windows_path "$host")" ] && pass "listed in Programas e Recursos" ||
  fail "uninstall entry names \"$(uninstall_entry)\""
if registration_checked; then
  check_registration_rows new && pass "luxsetup.exe registered the clock: flag, Com_Texto and a new model row with id 32" ||
    fail "registration statements missing or wrong: $(cut -f1,2 "$standin_folder/calls.txt" 2>/dev/null | grep Execute | paste -sd' ')"
fi

# Installing again: the programs are brought back to the package's, the host's files stay
# as the host and the operator left them.
printf 'Porta:5\r\n' >"$host/LuxOrbita/Config07.ini"
printf 'an older luxsend.exe\r\n' >"$host/LuxOrbita/luxsend.exe"
rm -f "$host/luxsetup.exe"
if registration_checked; then standin_database registered; fi
before=$(host_state "$host")
status=$(install "$host")
[ "$status" = $installed ] && programs_in_place "$host" && pass "reinstall: exit code $status, programs updated" ||
  fail "reinstall: exit code $status, programs in place: $(programs_in_place "$host" && echo yes || echo no)"
[ "$(host_state "$host")" = "$before" ] && pass "reinstall kept Config07.ini (Porta:5), Luxorbita.exe and the host's files" ||
  fail "reinstall changed: $(diff <(echo "$before") <(host_state "$host") | grep '^[<>]' | paste -sd' ')"
if registration_checked; then
  check_registration_rows registered && pass "after the reinstall the LuxOrbita row is updated, not inserted again" ||
    fail "registration statements wrong after the reinstall"
fi

# Uninstalling: the programs go, the LuxOrbita folder stays with the maker's and host's files.
uninstall "$host"
no_programs "$host" && pass "uninstall removed luxsend.exe, luxport.exe, luxsetup.exe and itself" ||
  fail "left behind: $(cd "$host" && find . | grep -E "$ours" | paste -sd' ')"
[ "$(host_state "$host")" = "$before" ] && pass "uninstall left Luxorbita.exe, Config07.ini and the host's files" ||
  fail "uninstall changed: $(diff <(echo "$before") <(host_state "$host") | grep '^[<>]' | paste -sd' ')"
[ -z "$(uninstall_entry)" ] && pass "no longer in Programas e Recursos" || fail "the uninstall entry stayed"

# A reinstall while luxsend.exe is held open (the host's collection window is open): exit code
# 6, nothing replaced; the uninstaller then removes what it can and keeps itself and its entry.
host=$work/hosts/em-uso
make_host "$host"
if registration_checked; then standin_database new; fi
install "$host" >/dev/null
printf 'an older luxport.exe\r\n' >"$host/LuxOrbita/luxport.exe"
before_all=$(cd "$host" && find . -type f | LC_ALL=C sort | xargs sha256sum)
if hold "$host/LuxOrbita/luxsend.exe"; then
  status=$(install "$host")
  [ "$status" = 6 ] && [ "$(cd "$host" && find . -type f | LC_ALL=C sort | xargs sha256sum)" = "$before_all" ] &&
    pass "reinstall while luxsend.exe is held: exit code 6, every file unchanged" ||
    fail "reinstall while luxsend.exe is held: exit code $status; changed: $(diff <(echo "$before_all") <(cd "$host" && find . -type f | LC_ALL=C sort | xargs sha256sum) | grep '^[<>]' | paste -sd' ')"
else
  fail "could not hold luxsend.exe open"
fi
status=$(uninstall_in_place "$host")
[ "$status" = 2 ] && [ -f "$host/LuxOrbita/luxsend.exe" ] && [ -f "$host/LuxOrbita/desinstalar-luxorbita.exe" ] &&
  [ ! -e "$host/LuxOrbita/luxport.exe" ] && [ ! -e "$host/luxsetup.exe" ] && [ -n "$(uninstall_entry)" ] &&
  pass "uninstall while luxsend.exe is held: exit code 2, the rest removed, the uninstaller and its entry kept" ||
  fail "uninstall while luxsend.exe is held: exit code $status; left: $(cd "$host" && find . -name '*.exe' | paste -sd' ')"
release
uninstall "$host"
no_programs "$host" && [ -z "$(uninstall_entry)" ] && pass "uninstall once the file is free: everything removed" ||
  fail "second uninstall left: $(cd "$host" && find . -name '*.exe' | paste -sd' ')"

# The uninstall entry's own quiet command, as a deployment tool or "Programas e Recursos" runs
# it: the uninstaller runs in place, so the command ends with its exit code. With luxsend.exe
# held: 2, the held file named in the journal, the uninstaller and its entry kept. Then
# without the holder: 0, and once the uninstaller has ended nothing of ours is left but the
# journal, the lock file and the punch archive.
host=$work/hosts/pela-entrada
make_host "$host"
if registration_checked; then standin_database new; fi
install "$host" >/dev/null
printf '' >"$host/LuxOrbita/luxsend.lock"
mkdir -p "$host/LuxOrbita/coletas"
printf '0042 12122026 0815\r\n' >"$host/LuxOrbita/coletas/bat_sai-20261212-170000.txt"
before=$(host_state "$host")
quiet=$(uninstall_value QuietUninstallString)
case $quiet in
  *" _?=$(windows_path "$host/LuxOrbita")") pass "the entry's quiet command runs the uninstaller in place: $quiet" ;;
  *) fail "the entry's quiet command is: $quiet" ;;
esac
if hold "$host/LuxOrbita/luxsend.exe"; then
  status=$(uninstall_by_entry)
  named=$(tr -d '\r' <"$host/LuxOrbita/luxorbita.log" 2>/dev/null |
    grep -F "| desinstalar | " | grep -F "não foi possível remover:" | grep -F "$(windows_path "$host/LuxOrbita/luxsend.exe");" || true)
  [ "$status" = 2 ] && [ -n "$named" ] && [ -f "$host/LuxOrbita/luxsend.exe" ] &&
    [ -f "$host/LuxOrbita/desinstalar-luxorbita.exe" ] && [ -n "$(uninstall_entry)" ] &&
    pass "the entry's command while luxsend.exe is held: exit code 2, the file named in the journal, uninstaller and entry kept" ||
    fail "the entry's command while luxsend.exe is held: exit code $status; journal: $(tail -n 3 "$host/LuxOrbita/luxorbita.log" 2>/dev/null | tr -d '\r' | paste -sd' ')"
else
  fail "could not hold luxsend.exe open"
fi
release
status=$(uninstall_by_entry)
WINEPREFIX="$prefix" wineserver -w  # the uninstaller's own file goes once it has ended
[ "$status" = 0 ] && pass "the entry's command once luxsend.exe is free: exit code 0" ||
  fail "the entry's command once luxsend.exe is free: exit code $status"
no_programs "$host" && [ "$(host_state "$host")" = "$before" ] && [ -z "$(uninstall_entry)" ] &&
  pass "after it only the journal, luxsend.lock, the archive and the host's and maker's files are left, and no entry" ||
  fail "after the entry's command: $(cd "$host" && find . | grep -E "$ours" | paste -sd' '); changed: $(diff <(echo "$before") <(host_state "$host") | grep '^[<>]' | paste -sd' ')"

# A registration step that fails in a silent installation: luxsetup.exe shows no message box
# (nobody would close it, and the installation would wait for ever) and goes on to its end.
if registration_checked; then
  host=$work/hosts/cadastro-com-erro
  make_host "$host"
  standin_database new
  printf 'execute-fails\tUPDATE CONFIGS SET VALOR = '"'False'"' WHERE NOME = '"'Com_Texto'"'\tacesso negado\n' \
    >>"$standin_folder/fixture.txt"
  status=0
  (cd "$(dirname "$setup")" && timeout 120 "$root/cmake/wine-run" "$prefix" cmd /c \
     "$(basename "$setup") /S /D=$(windows_path "$host")" >/dev/null 2>&1) || status=$?
  [ "$status" = 0 ] && executed "INSERT INTO equipamentos_modelos .* VALUES \(32, " &&
    pass "silent install with a failing registration step: no message box, luxsetup.exe went on and ended (exit code 0)" ||
    fail "silent install with a failing registration step: exit code $status (124: it waited on a message box)"
  WINEPREFIX="$prefix" wineserver -k 2>/dev/null || true
fi

# A host folder without the maker's program, nor a LuxOrbita folder yet: installed all the
# same and told; the uninstaller removes its files from the LuxOrbita folder it made, which
# then holds only the journal of luxsetup's run.
host=$work/hosts/sem-luxorbita
make_host "$host"
rm -rf "$host/LuxOrbita"
before=$(host_state "$host")
status=$(install "$host")
[ "$status" = $installed_without_device ] && programs_in_place "$host" &&
  pass "without Luxorbita.exe: installed, exit code $status" || fail "without Luxorbita.exe: exit code $status, not $installed_without_device"
uninstall "$host"
[ "$(cd "$host/LuxOrbita" && find . -mindepth 1)" = "./luxorbita.log" ] &&
  [ "$(host_state "$host" | grep -v '^\./LuxOrbita/$')" = "$before" ] &&
  pass "uninstall removed its files, left the journal in LuxOrbita and nothing of the host's changed" ||
  fail "after the uninstall: $(cd "$host" && find . | paste -sd' ')"

# Folders that are not a host's: refused with exit code 2, nothing copied. Each case: the
# folder given to the installer (relative to a sample host; "-" for none) and what is changed
# in the sample host first.
while IFS='|' read -r name target arrange; do
  host=$work/hosts/$name
  make_host "$host"
  (cd "$host" && eval "$arrange")
  before=$(host_state "$host")
  status=0
  if [ "$target" = - ]; then
    (cd "$host" && wine_run "$setup" /S >/dev/null 2>&1) || status=$?
  else
    status=$(install "$host/$target")
  fi
  [ "$status" = 2 ] && no_programs "$host" && [ "$(host_state "$host")" = "$before" ] &&
    pass "refused ($name): exit code 2, nothing copied" ||
    fail "$name: exit code $status; $(cd "$host" && find . -mindepth 1 | grep -E "$ours" | paste -sd' ')"
done <<'CASES'
without-dz_config|.|rm dz_config.ini
dz_config-is-a-folder|.|rm dz_config.ini && mkdir dz_config.ini
the-LuxOrbita-folder-chosen|LuxOrbita|:
no-folder-given|-|:
CASES

if [ $failures = 0 ]; then echo "installer tests passed"; else echo "installer tests: $failures failed"; exit 1; fi
