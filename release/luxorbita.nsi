; The LuxOrbita installer: puts the clock's programs into the host program's folder, the one
; that holds dz_config.ini, and runs the registration there.
;
;   <host>\luxsetup.exe                          run once, here, after the copy
;   <host>\LuxOrbita\luxsend.exe, luxport.exe    started by the host
;   <host>\LuxOrbita\desinstalar-luxorbita.exe   removes these four files and nothing else
;
; Everything else in these folders belongs to the host or to the clock maker (Luxorbita.exe,
; Config*.ini, config.ini, bat_sai.txt, the exchange files) and is never written or removed.
;
; Built by scripts/package:
;   makensis -INPUTCHARSET UTF8 -DVERSION=<x.y.z> -DSTAGE=<folder laid out as the host's>
;            -DOUTFILE=<installer> release/luxorbita.nsi
;
; It runs with the user's rights and asks for an administrator's only when the chosen folder
; cannot be written: it then starts itself again elevated ("runas", silent, with /ELEVADO and
; the folder), hidden while it waits for that copy, which only copies the files. luxsetup.exe
; then runs from this first installer, as the user: an elevated process may run as another
; account (an administrator's password typed by a standard user) and does not see the user's
; mapped drives nor log on to SQL Server as the user. A network folder (\\server\share or a
; mapped drive) that cannot be written is refused without asking: an administrator's rights
; on this PC do not mend rights on a share, and an elevated process does not see mapped drives.
;
; Built with a certificate, scripts/package defines SIGN_COMMAND, the command that signs the
; file it is given in place: it signs the uninstaller before it is stored here and, last,
; this installer.
;
; Exit codes (also of a silent run: /S /D=<host folder>):
;   0  installed, registration run to its end
;   1  cancelled by the person installing
;   2  refused: not a host folder, or a folder that cannot be written; nothing copied
;   3  installed, but luxsetup.exe ran and stopped before its end (exit code not 0)
;   4  installed and registered, but the maker's Luxorbita.exe is missing
;   5  installed, but luxsetup.exe could not be started
;   6  not installed: luxsend.exe or luxport.exe is in use (a clock window of the host is
;      open); nothing copied nor replaced
; 3 and 5 come before 4 when both apply. In a silent run luxsetup.exe gets /silencioso: it
; shows no message box, as no one may be there to answer it (a deployment tool running as the
; system account); its outcome is its exit code.
;
; The uninstaller's exit codes: 0 removed, 2 something could not be removed (it says what, in a
; message box and, silent or not, in the journal LuxOrbita\luxorbita.log). The uninstall
; entry's commands run it in place (_?=<host>\LuxOrbita, last and unquoted), so the code
; that the command ends with is the uninstaller's own: without _?= the uninstaller hands over
; to a copy of itself in the temporary folder and the first one ends at once with 0. Running in
; place, it cannot remove its own file: once everything else is gone it starts a hidden
; cmd.exe that tries once a second, for a minute, to delete desinstalar-luxorbita.exe (which
; works as soon as the uninstaller has ended) and then removes the LuxOrbita folder when
; nothing is left in it. What stays of ours after an uninstall is the journal
; (luxorbita.log), the lock file luxsend.lock and the punch archive (coletas), kept for the
; operator and for support.

Unicode true
ManifestDPIAware true
RequestExecutionLevel user
SetCompressor /SOLID lzma

!ifndef VERSION | STAGE | OUTFILE
  !error "VERSION, STAGE and OUTFILE must be defined (-D)"
!endif

!define EXIT_REFUSED 2
!define EXIT_REGISTRATION_STOPPED 3
!define EXIT_DEVICE_PROGRAM_MISSING 4
!define EXIT_REGISTRATION_NOT_STARTED 5
!define EXIT_PROGRAMS_IN_USE 6
!define UNINSTALLER "desinstalar-luxorbita.exe"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\LuxOrbita"

!ifdef SIGN_COMMAND
  !uninstfinalize '${SIGN_COMMAND} "%1"' = 0
  !finalize '${SIGN_COMMAND} "%1"' = 0
!endif

!include MUI2.nsh
!include LogicLib.nsh
!include FileFunc.nsh

Name "LuxOrbita"
Caption "Instalação do LuxOrbita ${VERSION}"
UninstallCaption "Desinstalação do LuxOrbita ${VERSION}"
OutFile "${OUTFILE}"
InstallDir ""
ShowInstDetails show
ShowUninstDetails show
BrandingText "LuxOrbita ${VERSION}"

Var Elevated         ; 1 in the copy started with administrator rights, which only copies
Var CopiedElevated   ; 1 when that copy has put the programs in place
Var FolderProblem    ; "" or why $INSTDIR cannot take the programs
Var FolderRefusal    ; the message telling it
Var Outcome          ; the exit code the installation ends with
Var FinishText
Var HostFolder       ; uninstaller: the host folder, parent of its own
Var Leftovers        ; uninstaller: the files it could not remove, one a line
Var LeftoverNames    ; uninstaller: the same on one line, for the journal

; ---- Pages ----------------------------------------------------------------------------------

!define MUI_ABORTWARNING
!define MUI_ABORTWARNING_TEXT "Deseja mesmo cancelar a instalação do LuxOrbita?"
!define MUI_UNABORTWARNING

!define MUI_WELCOMEPAGE_TITLE "Instalação do LuxOrbita ${VERSION}"
!define MUI_WELCOMEPAGE_TEXT "Este programa liga o relógio de ponto LuxOrbita ao sistema de ponto.$\r$\n$\r$\nEle copia o luxsend.exe e o luxport.exe para a pasta LuxOrbita dentro da pasta do sistema, copia o luxsetup.exe para a pasta do sistema e o executa, para cadastrar o relógio no banco de dados do sistema.$\r$\n$\r$\nO programa do fabricante do relógio, Luxorbita.exe, não vem nesta instalação e nunca é alterado por ela.$\r$\n$\r$\n$(^ClickNext)"
!insertmacro MUI_PAGE_WELCOME

!define MUI_PAGE_HEADER_TEXT "Leia-me"
!define MUI_PAGE_HEADER_SUBTEXT "O que vai onde, o que o cadastro faz e o que cada mensagem quer dizer."
!define MUI_LICENSEPAGE_TEXT_TOP "Este texto também vem no arquivo LEIAME.txt."
!define MUI_LICENSEPAGE_TEXT_BOTTOM "$(^ClickNext)"
!define MUI_LICENSEPAGE_BUTTON "$(^NextBtn)"
!insertmacro MUI_PAGE_LICENSE "${STAGE}\LEIAME.txt"

!define MUI_PAGE_CUSTOMFUNCTION_LEAVE CheckChosenFolder
!define MUI_PAGE_HEADER_TEXT "Pasta do sistema de ponto"
!define MUI_PAGE_HEADER_SUBTEXT "A pasta onde estão o velorin.exe e o dz_config.ini."
!define MUI_DIRECTORYPAGE_TEXT_TOP "Escolha a pasta do sistema de ponto: a que contém o arquivo dz_config.ini. Os programas do LuxOrbita vão para a subpasta LuxOrbita dela, onde também deve estar o Luxorbita.exe do fabricante."
!define MUI_DIRECTORYPAGE_TEXT_DESTINATION "Pasta do sistema de ponto"
!define MUI_DIRECTORYPAGE_VERIFYONLEAVE
!insertmacro MUI_PAGE_DIRECTORY

!insertmacro MUI_PAGE_INSTFILES

!define MUI_FINISHPAGE_TITLE "Instalação concluída"
!define MUI_FINISHPAGE_TEXT "$FinishText"
!insertmacro MUI_PAGE_FINISH

!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES

!insertmacro MUI_LANGUAGE "PortugueseBR"

; The button that moves on reads "Avançar >" on every page, as in Windows' own wizards, and
; every text that names it says "Avançar" (the language file says "Próximo").
LangString ^NextBtn ${LANG_PORTUGUESEBR} "&Avançar >"
LangString ^ClickNext ${LANG_PORTUGUESEBR} "Clique em Avançar para continuar."

VIProductVersion "${VERSION}.0"
VIFileVersion "${VERSION}.0"
VIAddVersionKey /LANG=${LANG_PORTUGUESEBR} "ProductName" "LuxOrbita"
VIAddVersionKey /LANG=${LANG_PORTUGUESEBR} "CompanyName" "LuxOrbita"
VIAddVersionKey /LANG=${LANG_PORTUGUESEBR} "FileDescription" "Instalação do LuxOrbita"
VIAddVersionKey /LANG=${LANG_PORTUGUESEBR} "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_PORTUGUESEBR} "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_PORTUGUESEBR} "LegalCopyright" "LuxOrbita"

; ---- The host folder --------------------------------------------------------------------------

; Can a file be created in folder $0? $2 is 1 when it can, else 0. (The installer's and the
; uninstaller's copy.)
!macro LUX_TRY_WRITING PREFIX
Function ${PREFIX}TryWriting
  StrCpy $2 0
  ClearErrors
  FileOpen $1 "$0\luxorbita-instalacao.tmp" w
  ${IfNot} ${Errors}
    FileClose $1
    Delete "$0\luxorbita-instalacao.tmp"
    StrCpy $2 1
  ${EndIf}
FunctionEnd
!macroend
!insertmacro LUX_TRY_WRITING ""
!insertmacro LUX_TRY_WRITING "un."

; Is $INSTDIR on another computer (\\server\share, or a drive letter mapped to a share)?
; $2 is 1 when it is, else 0.
Function IsNetworkFolder
  StrCpy $2 0
  StrCpy $0 "$INSTDIR" 2
  ${If} $0 == "\\"
    StrCpy $2 1
    Return
  ${EndIf}
  StrCpy $0 "$INSTDIR" 3
  System::Call 'kernel32::GetDriveTypeW(w r0) i .r1'
  ${If} $1 = 4  ; DRIVE_REMOTE
    StrCpy $2 1
  ${EndIf}
FunctionEnd

; Looks at $INSTDIR: $FolderProblem is "" when the programs can go there, "host" when it is
; not the host's folder, "network" when it is a network folder that cannot be written,
; "rights" when it cannot be written without an administrator; $FolderRefusal tells why.
Function InspectFolder
  StrCpy $FolderProblem ""
  StrCpy $FolderRefusal ""
  ${If} $INSTDIR == ""
  ${OrIfNot} ${FileExists} "$INSTDIR\dz_config.ini"
  ${OrIf} ${FileExists} "$INSTDIR\dz_config.ini\*.*"
    StrCpy $FolderProblem "host"
    ${If} $INSTDIR == ""
      StrCpy $FolderRefusal "Nenhuma pasta foi escolhida. Escolha a pasta do sistema de ponto, onde estão o velorin.exe e o dz_config.ini. Nada foi copiado."
      Return
    ${EndIf}
    StrCpy $FolderRefusal "A pasta $\"$INSTDIR$\" não é a pasta do sistema de ponto: ela não contém o arquivo dz_config.ini.$\r$\n$\r$\nEscolha a pasta onde estão o velorin.exe e o dz_config.ini. Nada foi copiado."
    Return
  ${EndIf}
  StrCpy $0 "$INSTDIR"
  Call TryWriting
  ${If} $2 == 1
  ${AndIf} ${FileExists} "$INSTDIR\LuxOrbita\*.*"
    StrCpy $0 "$INSTDIR\LuxOrbita"
    Call TryWriting
  ${EndIf}
  ${If} $2 == 0
    Call IsNetworkFolder
    ${If} $2 == 1
      StrCpy $FolderProblem "network"
      StrCpy $FolderRefusal "A pasta $\"$INSTDIR$\" fica em outro computador da rede, e este usuário não tem permissão para gravar nela. A instalação não pede permissão de administrador para uma pasta da rede: quem dá essa permissão é o computador que guarda a pasta.$\r$\n$\r$\nPeça ao responsável por esse computador permissão de gravação nesta pasta para este usuário, ou instale no próprio computador que guarda a pasta. Nada foi copiado."
      Return
    ${EndIf}
    StrCpy $FolderProblem "rights"
    StrCpy $FolderRefusal "Não foi possível gravar na pasta $\"$INSTDIR$\", nem com permissão de administrador. Nada foi copiado."
  ${EndIf}
FunctionEnd

; Is a program of ours in $INSTDIR\LuxOrbita in use, so that it cannot be replaced (the host
; has a clock window open, or someone holds the file)? $3 is its name, or "" when none is.
; Opening it for writing, every sharing allowed, fails with a sharing or lock violation only
; then; a folder this user may not write gives "access denied", which is not "in use".
!macro LUX_FIND_IN_USE NAME
  ${If} $3 == ""
  ${AndIf} ${FileExists} "$INSTDIR\LuxOrbita\${NAME}"
    System::Call 'kernel32::CreateFileW(w "$INSTDIR\LuxOrbita\${NAME}", i 0x40000000, i 7, p 0, i 3, i 0x80, p 0) p .r4 ?e'
    Pop $5
    ${If} $4 = -1
      ${If} $5 = 32  ; ERROR_SHARING_VIOLATION
      ${OrIf} $5 = 33  ; ERROR_LOCK_VIOLATION
        StrCpy $3 "${NAME}"
      ${EndIf}
    ${Else}
      System::Call 'kernel32::CloseHandle(p r4)'
    ${EndIf}
  ${EndIf}
!macroend
Function FindProgramInUse
  StrCpy $3 ""
  !insertmacro LUX_FIND_IN_USE "luxsend.exe"
  !insertmacro LUX_FIND_IN_USE "luxport.exe"
  StrCpy $1 "O programa $\"$INSTDIR\LuxOrbita\$3$\" está em uso e não pode ser substituído: há uma janela do relógio LuxOrbita aberta no sistema de ponto (coleta, envio ou porta).$\r$\n$\r$\nFeche as janelas do relógio no sistema de ponto, neste e nos outros computadores que usam esta pasta, e tente de novo. Nada foi copiado."
FunctionEnd

; Starts this installer again, silent and with administrator rights, to copy the programs into
; $INSTDIR, and waits for it with this installer's window hidden (a window that does not
; answer while it waits would be shown as "Não está respondendo"). $0 is its exit code, or ""
; when it could not be started (the person said no, say).
Function CopyElevated
  StrCpy $1 "/S /ELEVADO /D=$INSTDIR"
  StrCpy $0 ""
  HideWindow
  ; SHELLEXECUTEINFOW with SEE_MASK_NOCLOSEPROCESS, verb "runas", shown normally.
  System::Call '*(i 60, i 0x40, p $HWNDPARENT, w "runas", w "$EXEPATH", w r1, p 0, i 1, p 0, p 0, p 0, p 0, i 0, p 0, p 0) p .r2'
  System::Call 'shell32::ShellExecuteExW(p r2) i .r3'
  ${If} $3 <> 0
    System::Call '*$2(i, i, p, p, p, p, p, i, p, p, p, p, i, p, p .r4)'
    System::Call 'kernel32::WaitForSingleObject(p r4, i -1)'
    System::Call 'kernel32::GetExitCodeProcess(p r4, *i .r0)'
    System::Call 'kernel32::CloseHandle(p r4)'
  ${EndIf}
  System::Free $2
  ${IfNot} ${Silent}
    ShowWindow $HWNDPARENT 5  ; SW_SHOW
    BringToFront
  ${EndIf}
FunctionEnd

Function .onInit
  StrCpy $Outcome 0
  StrCpy $Elevated 0
  StrCpy $CopiedElevated 0
  ${GetParameters} $0
  ClearErrors
  ${GetOptions} $0 "/ELEVADO" $1
  ${IfNot} ${Errors}
    StrCpy $Elevated 1
    SetSilent silent
  ${EndIf}
  ; A silent run and the elevated copy start at the installation: the folder is checked here.
  ${If} ${Silent}
    Call InspectFolder
    ${If} $FolderProblem == "rights"
    ${AndIf} $Elevated == 0
      Call CopyElevated
      ${If} $0 == 0
        StrCpy $FolderProblem ""
        StrCpy $CopiedElevated 1
      ${ElseIf} $0 != ""
        SetErrorLevel $0
        Quit
      ${EndIf}
      StrCpy $FolderRefusal "Sem permissão de administrador não é possível gravar na pasta $\"$INSTDIR$\". Nada foi copiado."
    ${EndIf}
    ${If} $FolderProblem != ""
      MessageBox MB_ICONSTOP|MB_OK "$FolderRefusal" /SD IDOK
      SetErrorLevel ${EXIT_REFUSED}
      Quit
    ${EndIf}
  ${EndIf}
FunctionEnd

; Leaving the folder page: another folder, a network folder that cannot be written or a
; program in use is refused and the page stays; a folder that needs an administrator is
; filled by an elevated copy, and the installation goes on here.
Function CheckChosenFolder
  Call InspectFolder
  ${If} $FolderProblem == "host"
  ${OrIf} $FolderProblem == "network"
    MessageBox MB_ICONEXCLAMATION|MB_OK "$FolderRefusal"
    Abort
  ${EndIf}
  Call FindProgramInUse
  ${If} $3 != ""
    MessageBox MB_ICONEXCLAMATION|MB_OK "$1"
    Abort
  ${EndIf}
  ${If} $FolderProblem == "rights"
    Call CopyElevated
    ${If} $0 == ""
      MessageBox MB_ICONEXCLAMATION|MB_OK "A pasta $\"$INSTDIR$\" só pode ser gravada com permissão de administrador, que não foi dada. Nada foi copiado.$\r$\n$\r$\nEscolha outra pasta ou permita a instalação como administrador."
      Abort
    ${ElseIf} $0 == ${EXIT_PROGRAMS_IN_USE}
      MessageBox MB_ICONEXCLAMATION|MB_OK "Um programa do LuxOrbita em $\"$INSTDIR\LuxOrbita$\" está em uso e não pode ser substituído: há uma janela do relógio LuxOrbita aberta no sistema de ponto (coleta, envio ou porta).$\r$\n$\r$\nFeche as janelas do relógio no sistema de ponto, neste e nos outros computadores que usam esta pasta, e tente de novo. Nada foi copiado."
      Abort
    ${ElseIf} $0 != 0
      MessageBox MB_ICONEXCLAMATION|MB_OK "$FolderRefusal"
      Abort
    ${EndIf}
    StrCpy $CopiedElevated 1
  ${EndIf}
FunctionEnd

; Before anything is copied: a program in use stops the installation with nothing replaced
; (NSIS would skip a file it cannot write and go on). The person may close the windows and
; try again; a silent run ends with exit code 6.
Function StopWhileProgramsInUse
  retry:
  Call FindProgramInUse
  StrCmp $3 "" 0 +2
    Return
  DetailPrint "$1"
  MessageBox MB_ICONEXCLAMATION|MB_RETRYCANCEL "$1" /SD IDCANCEL IDRETRY retry
  SetErrorLevel ${EXIT_PROGRAMS_IN_USE}
  Quit
FunctionEnd

; ---- Installation -----------------------------------------------------------------------------

Section "LuxOrbita"
  SetDetailsPrint both
  DetailPrint "Pasta do sistema: $INSTDIR"

  ${If} $CopiedElevated == 1
    DetailPrint "Os programas foram copiados com permissão de administrador."
  ${Else}
    Call StopWhileProgramsInUse
    SetOverwrite on
    SetOutPath "$INSTDIR\LuxOrbita"
    File "${STAGE}\LuxOrbita\luxsend.exe"
    File "${STAGE}\LuxOrbita\luxport.exe"
    WriteUninstaller "$INSTDIR\LuxOrbita\${UNINSTALLER}"
    SetOutPath "$INSTDIR"
    File "${STAGE}\luxsetup.exe"
    Call RegisterUninstaller
  ${EndIf}
  ${If} $Elevated == 1
    ; The copy with administrator rights only copies; the registration runs as the user.
    SetErrorLevel 0
    Return
  ${EndIf}

  StrCpy $FinishText "Os programas do LuxOrbita ${VERSION} foram copiados para $\"$INSTDIR$\".$\r$\n$\r$\n"

  DetailPrint "Executando o luxsetup.exe (cadastro do relógio no banco de dados do sistema)..."
  ; Unattended, luxsetup.exe shows no message box: no one may be there to close it.
  StrCpy $2 ""
  ${If} ${Silent}
    StrCpy $2 " /silencioso"
  ${EndIf}
  ClearErrors
  ExecWait '"$INSTDIR\luxsetup.exe"$2' $0
  ${If} ${Errors}
    StrCpy $Outcome ${EXIT_REGISTRATION_NOT_STARTED}
    StrCpy $1 "Não foi possível executar o luxsetup.exe: o relógio não foi cadastrado. Execute $\"$INSTDIR\luxsetup.exe$\" com um clique duplo."
  ${ElseIf} $0 == 0
    StrCpy $1 "O cadastro foi executado: o luxsetup.exe terminou normalmente (código 0). Confira no sistema o modelo de relógio LuxOrbita."
  ${Else}
    StrCpy $Outcome ${EXIT_REGISTRATION_STOPPED}
    StrCpy $1 "O cadastro foi executado, mas o luxsetup.exe parou antes do fim (código $0): não leu o dz_config.ini ou não abriu o banco de dados. Veja o item 5 do LEIAME.txt e execute o luxsetup.exe de novo."
  ${EndIf}
  DetailPrint "$1"
  StrCpy $FinishText "$FinishText$1"

  ${IfNot} ${FileExists} "$INSTDIR\LuxOrbita\Luxorbita.exe"
    ${If} $Outcome == 0
      StrCpy $Outcome ${EXIT_DEVICE_PROGRAM_MISSING}
    ${EndIf}
    StrCpy $1 "Falta o programa do fabricante do relógio: coloque o Luxorbita.exe em $\"$INSTDIR\LuxOrbita$\". Sem ele não é possível coletar marcações nem enviar dados ao relógio."
    DetailPrint "$1"
    MessageBox MB_ICONEXCLAMATION|MB_OK "$1" /SD IDOK
    StrCpy $FinishText "$FinishText$\r$\n$\r$\n$1"
  ${EndIf}
  SetErrorLevel $Outcome
SectionEnd

!macro LUX_UNINSTALL_VALUES ROOT
  WriteRegStr ${ROOT} "${UNINSTALL_KEY}" "DisplayName" "LuxOrbita"
  WriteRegStr ${ROOT} "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr ${ROOT} "${UNINSTALL_KEY}" "Publisher" "LuxOrbita"
  WriteRegStr ${ROOT} "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  ; In place (_?=, last and unquoted), so the command's exit code is the uninstaller's own.
  WriteRegStr ${ROOT} "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\LuxOrbita\${UNINSTALLER}" _?=$INSTDIR\LuxOrbita'
  WriteRegStr ${ROOT} "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\LuxOrbita\${UNINSTALLER}" /S _?=$INSTDIR\LuxOrbita'
  WriteRegDWORD ${ROOT} "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD ${ROOT} "${UNINSTALL_KEY}" "NoRepair" 1
!macroend

; "Programas e Recursos": for every user when the installation may write there (it runs as an
; administrator), else for the person installing.
Function RegisterUninstaller
  ClearErrors
  !insertmacro LUX_UNINSTALL_VALUES HKLM
  ${If} ${Errors}
    DeleteRegKey HKLM "${UNINSTALL_KEY}"
    !insertmacro LUX_UNINSTALL_VALUES HKCU
  ${EndIf}
FunctionEnd

; ---- Uninstallation ---------------------------------------------------------------------------

; An installation made with administrator rights can only be removed with them: when its
; folders cannot be written, or its entry in "Programas e Recursos" lies under
; HKEY_LOCAL_MACHINE and cannot be written (a standard user removing an installation that an
; administrator made), the uninstaller starts itself again elevated (in place: _?=), waits
; for it and ends with its exit code.
Function un.onInit
  ; The uninstaller lies in <host>\LuxOrbita.
  ${GetParent} "$INSTDIR" $HostFolder
  ${GetParameters} $0
  ClearErrors
  ${GetOptions} $0 "/ELEVADO" $1
  ${IfNot} ${Errors}
    Return
  ${EndIf}
  StrCpy $0 "$INSTDIR"
  Call un.TryWriting
  ${If} $2 == 1
  ${AndIf} ${FileExists} "$HostFolder\luxsetup.exe"
    StrCpy $0 "$HostFolder"
    Call un.TryWriting
  ${EndIf}
  ${If} $2 == 1
    Call un.MachineEntryWritable
  ${EndIf}
  ${If} $2 == 1
    Return
  ${EndIf}
  StrCpy $1 "/ELEVADO _?=$INSTDIR"
  ${If} ${Silent}
    StrCpy $1 "/S $1"
  ${EndIf}
  StrCpy $0 ""
  System::Call '*(i 60, i 0x40, p 0, w "runas", w "$EXEPATH", w r1, p 0, i 1, p 0, p 0, p 0, p 0, i 0, p 0, p 0) p .r2'
  System::Call 'shell32::ShellExecuteExW(p r2) i .r3'
  ${If} $3 <> 0
    System::Call '*$2(i, i, p, p, p, p, p, i, p, p, p, p, i, p, p .r4)'
    System::Call 'kernel32::WaitForSingleObject(p r4, i -1)'
    System::Call 'kernel32::GetExitCodeProcess(p r4, *i .r0)'
    System::Call 'kernel32::CloseHandle(p r4)'
  ${EndIf}
  System::Free $2
  ${If} $0 == ""
    MessageBox MB_ICONSTOP|MB_OK "Os programas do LuxOrbita em $\"$HostFolder$\" só podem ser removidos com permissão de administrador, que não foi dada. Nada foi removido." /SD IDOK
    StrCpy $0 2
  ${EndIf}
  SetErrorLevel $0
  Quit
FunctionEnd

; $2 is 0 when this host's entry of "Programas e Recursos" lies under HKEY_LOCAL_MACHINE and
; cannot be written (its removal would fail without a word), else 1. Its own value written
; again is the test.
Function un.MachineEntryWritable
  StrCpy $2 1
  ReadRegStr $0 HKLM "${UNINSTALL_KEY}" "InstallLocation"
  ${If} $0 == $HostFolder
    ClearErrors
    WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$HostFolder"
    ${If} ${Errors}
      StrCpy $2 0
    ${EndIf}
  ${EndIf}
FunctionEnd

; Appends the line $1 to the journal LuxOrbita\luxorbita.log in the journal's form and in
; UTF-8, as the programs write it: "<date time> | desinstalar | relógio -- | pid <n> | aviso | $1".
Function un.Journal
  ${GetTime} "" "L" $R0 $R1 $R2 $R3 $R4 $R5 $R6
  System::Call 'kernel32::GetCurrentProcessId() i .R7'
  StrCpy $R8 "$R2-$R1-$R0 $R4:$R5:$R6 | desinstalar | relógio -- | pid $R7 | aviso | $1$\r$\n"
  System::Call 'kernel32::WideCharToMultiByte(i 65001, i 0, w R8, i -1, p 0, i 0, p 0, p 0) i .R9'
  ${If} $R9 > 1
    System::Alloc $R9
    Pop $R0
    System::Call 'kernel32::WideCharToMultiByte(i 65001, i 0, w R8, i -1, p R0, i R9, p 0, p 0)'
    IntOp $R9 $R9 - 1  ; without the closing NUL
    ; FILE_APPEND_DATA, every sharing, OPEN_ALWAYS: each write goes to the end.
    System::Call 'kernel32::CreateFileW(w "$INSTDIR\luxorbita.log", i 4, i 7, p 0, i 4, i 0x80, p 0) p .R1'
    ${If} $R1 <> -1
      System::Call 'kernel32::WriteFile(p R1, p R0, i R9, *i .R2, p 0)'
      System::Call 'kernel32::CloseHandle(p R1)'
    ${EndIf}
    System::Free $R0
  ${EndIf}
FunctionEnd

; Removes the entry of "Programas e Recursos" under one root when it names this host folder.
!macro LUX_FORGET_UNINSTALLER ROOT
  ReadRegStr $0 ${ROOT} "${UNINSTALL_KEY}" "InstallLocation"
  ${If} $0 == $HostFolder
    DeleteRegKey ${ROOT} "${UNINSTALL_KEY}"
  ${EndIf}
!macroend

; Deletes FILE; one that stays is added to $Leftovers.
!macro LUX_REMOVE FILE
  Delete "${FILE}"
  ${If} ${FileExists} "${FILE}"
    StrCpy $Leftovers "$Leftovers$\r$\n  ${FILE}"
    StrCpy $LeftoverNames "$LeftoverNames ${FILE};"
  ${EndIf}
!macroend

Section "Uninstall"
  SetDetailsPrint both
  StrCpy $Leftovers ""
  StrCpy $LeftoverNames ""
  !insertmacro LUX_REMOVE "$INSTDIR\luxsend.exe"
  !insertmacro LUX_REMOVE "$INSTDIR\luxport.exe"
  !insertmacro LUX_REMOVE "$HostFolder\luxsetup.exe"
  ${If} $Leftovers != ""
    ; The uninstaller and its entry stay, to be run again once the files are free.
    StrCpy $1 "Não foi possível remover:$Leftovers$\r$\n$\r$\nFeche as janelas do relógio LuxOrbita no sistema de ponto e desinstale de novo, ou apague esses arquivos à mão."
    DetailPrint "$1"
    MessageBox MB_ICONEXCLAMATION|MB_OK "$1" /SD IDOK
    StrCpy $1 "desinstalação incompleta (código 2), não foi possível remover:$LeftoverNames"
    Call un.Journal
    SetErrorLevel 2
    Return
  ${EndIf}
  !insertmacro LUX_FORGET_UNINSTALLER HKLM
  !insertmacro LUX_FORGET_UNINSTALLER HKCU
  Delete "$INSTDIR\${UNINSTALLER}"
  ; Only when nothing is left in it: the maker's Luxorbita.exe and the host's files stay.
  RMDir "$INSTDIR"
  ${If} ${FileExists} "$INSTDIR\${UNINSTALLER}"
    Call un.RemoveAfterTheEnd
  ${EndIf}
SectionEnd

; Run in place (_?=), the uninstaller cannot delete its own file while it runs: a hidden
; cmd.exe, started outside the folder so that it does not hold it, tries once a second for a
; minute and, once the file is gone, removes the LuxOrbita folder if nothing is left in it.
Function un.RemoveAfterTheEnd
  StrCpy $0 "$INSTDIR\${UNINSTALLER}"
  SetOutPath "$TEMP"
  Exec '"$SYSDIR\cmd.exe" /d /q /c "for /l %n in (1,1,60) do @(ping -n 2 127.0.0.1 >nul & del /f /q "$0" 2>nul & if not exist "$0" (rmdir "$INSTDIR" 2>nul & exit /b 0))"'
FunctionEnd
