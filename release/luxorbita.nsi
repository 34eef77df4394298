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
; cannot be written: it then starts itself again elevated ("runas"), with /ELEVADO and the
; folder, waits for that copy and ends with its exit code.
;
; Exit codes (also of a silent run: /S /D=<host folder>):
;   0  installed, registration run to its end
;   1  cancelled by the person installing
;   2  refused: not a host folder, or a folder that cannot be written; nothing copied
;   3  installed, but luxsetup.exe ran and stopped before its end (exit code not 0)
;   4  installed and registered, but the maker's Luxorbita.exe is missing
;   5  installed, but luxsetup.exe could not be started
; 3 and 5 come before 4 when both apply.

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
!define UNINSTALLER "desinstalar-luxorbita.exe"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\LuxOrbita"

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

Var Elevated         ; 1 in the copy started with administrator rights
Var FolderProblem    ; "" or why $INSTDIR cannot take the programs
Var FolderRefusal    ; the message telling it
Var Outcome          ; the exit code the installation ends with
Var FinishText
Var HostFolder       ; uninstaller: the host folder, parent of its own

; ---- Pages ----------------------------------------------------------------------------------

!define MUI_ABORTWARNING
!define MUI_ABORTWARNING_TEXT "Deseja mesmo cancelar a instalação do LuxOrbita?"
!define MUI_UNABORTWARNING

!define MUI_PAGE_CUSTOMFUNCTION_PRE SkipWhenElevated
!define MUI_WELCOMEPAGE_TITLE "Instalação do LuxOrbita ${VERSION}"
!define MUI_WELCOMEPAGE_TEXT "Este programa liga o relógio de ponto LuxOrbita ao sistema de ponto.$\r$\n$\r$\nEle copia o luxsend.exe e o luxport.exe para a pasta LuxOrbita dentro da pasta do sistema, copia o luxsetup.exe para a pasta do sistema e o executa, para cadastrar o relógio no banco de dados do sistema.$\r$\n$\r$\nO programa do fabricante do relógio, Luxorbita.exe, não vem nesta instalação e nunca é alterado por ela.$\r$\n$\r$\nClique em Avançar para continuar."
!insertmacro MUI_PAGE_WELCOME

!define MUI_PAGE_CUSTOMFUNCTION_PRE SkipWhenElevated
!define MUI_PAGE_HEADER_TEXT "Leia-me"
!define MUI_PAGE_HEADER_SUBTEXT "O que vai onde, o que o cadastro faz e o que cada mensagem quer dizer."
!define MUI_LICENSEPAGE_TEXT_TOP "Este texto também vem no arquivo LEIAME.txt."
!define MUI_LICENSEPAGE_TEXT_BOTTOM "Clique em Avançar para continuar."
!define MUI_LICENSEPAGE_BUTTON "&Avançar >"
!insertmacro MUI_PAGE_LICENSE "${STAGE}\LEIAME.txt"

!define MUI_PAGE_CUSTOMFUNCTION_PRE SkipWhenElevated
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

VIProductVersion "${VERSION}.0"
VIFileVersion "${VERSION}.0"
VIAddVersionKey /LANG=${LANG_PORTUGUESEBR} "ProductName" "LuxOrbita"
VIAddVersionKey /LANG=${LANG_PORTUGUESEBR} "CompanyName" "LuxOrbita"
VIAddVersionKey /LANG=${LANG_PORTUGUESEBR} "FileDescription" "Instalação do LuxOrbita"
VIAddVersionKey /LANG=${LANG_PORTUGUESEBR} "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_PORTUGUESEBR} "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_PORTUGUESEBR} "LegalCopyright" "LuxOrbita"

; ---- The host folder --------------------------------------------------------------------------

; Can a file be created in folder $0? $2 is 1 when it can, else 0.
Function TryWriting
  StrCpy $2 0
  ClearErrors
  FileOpen $1 "$0\luxorbita-instalacao.tmp" w
  ${IfNot} ${Errors}
    FileClose $1
    Delete "$0\luxorbita-instalacao.tmp"
    StrCpy $2 1
  ${EndIf}
FunctionEnd

; Looks at $INSTDIR: $FolderProblem is "" when the programs can go there, "host" when it is
; not the host's folder, "rights" when it cannot be written; $FolderRefusal tells why.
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
    StrCpy $FolderProblem "rights"
    StrCpy $FolderRefusal "Não foi possível gravar na pasta $\"$INSTDIR$\", nem com permissão de administrador. Nada foi copiado."
  ${EndIf}
FunctionEnd

; Starts this installer again with administrator rights for $INSTDIR and waits for it.
; $0 is its exit code, or "" when it could not be started (the person said no, say).
Function RunElevated
  StrCpy $1 "/ELEVADO /D=$INSTDIR"
  ${If} ${Silent}
    StrCpy $1 "/S $1"
  ${EndIf}
  StrCpy $0 ""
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
FunctionEnd

Function .onInit
  StrCpy $Outcome 0
  StrCpy $Elevated 0
  ${GetParameters} $0
  ClearErrors
  ${GetOptions} $0 "/ELEVADO" $1
  ${IfNot} ${Errors}
    StrCpy $Elevated 1
  ${EndIf}
  ; A silent run and the elevated copy start at the installation: the folder is checked here.
  ${If} ${Silent}
  ${OrIf} $Elevated == 1
    Call InspectFolder
    ${If} $FolderProblem == "rights"
    ${AndIf} $Elevated == 0
      Call RunElevated
      ${If} $0 != ""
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

Function SkipWhenElevated
  ${If} $Elevated == 1
    Abort
  ${EndIf}
FunctionEnd

; Leaving the folder page: another folder is refused and the page stays; a folder that needs
; an administrator hands the installation over to an elevated copy.
Function CheckChosenFolder
  Call InspectFolder
  ${If} $FolderProblem == "host"
    MessageBox MB_ICONEXCLAMATION|MB_OK "$FolderRefusal"
    Abort
  ${EndIf}
  ${If} $FolderProblem == "rights"
    Call RunElevated
    ${If} $0 == ""
      MessageBox MB_ICONEXCLAMATION|MB_OK "A pasta $\"$INSTDIR$\" só pode ser gravada com permissão de administrador, que não foi dada. Nada foi copiado.$\r$\n$\r$\nEscolha outra pasta ou permita a instalação como administrador."
      Abort
    ${EndIf}
    SetErrorLevel $0
    Quit
  ${EndIf}
FunctionEnd

; ---- Installation -----------------------------------------------------------------------------

Section "LuxOrbita"
  SetDetailsPrint both
  DetailPrint "Pasta do sistema: $INSTDIR"

  SetOverwrite on
  SetOutPath "$INSTDIR\LuxOrbita"
  File "${STAGE}\LuxOrbita\luxsend.exe"
  File "${STAGE}\LuxOrbita\luxport.exe"
  WriteUninstaller "$INSTDIR\LuxOrbita\${UNINSTALLER}"
  SetOutPath "$INSTDIR"
  File "${STAGE}\luxsetup.exe"
  Call RegisterUninstaller

  StrCpy $FinishText "Os programas do LuxOrbita ${VERSION} foram copiados para $\"$INSTDIR$\".$\r$\n$\r$\n"

  DetailPrint "Executando o luxsetup.exe (cadastro do relógio no banco de dados do sistema)..."
  ClearErrors
  ExecWait '"$INSTDIR\luxsetup.exe"' $0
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
  WriteRegStr ${ROOT} "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\LuxOrbita\${UNINSTALLER}"'
  WriteRegStr ${ROOT} "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\LuxOrbita\${UNINSTALLER}" /S'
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

Function un.onInit
  ; The uninstaller lies in <host>\LuxOrbita.
  ${GetParent} "$INSTDIR" $HostFolder
FunctionEnd

; Removes the entry of "Programas e Recursos" under one root when it names this host folder.
!macro LUX_FORGET_UNINSTALLER ROOT
  ReadRegStr $0 ${ROOT} "${UNINSTALL_KEY}" "InstallLocation"
  ${If} $0 == $HostFolder
    DeleteRegKey ${ROOT} "${UNINSTALL_KEY}"
  ${EndIf}
!macroend

Section "Uninstall"
  SetDetailsPrint both
  Delete "$INSTDIR\luxsend.exe"
  Delete "$INSTDIR\luxport.exe"
  Delete "$HostFolder\luxsetup.exe"
  Delete "$INSTDIR\${UNINSTALLER}"
  ; Only when nothing is left in it: the maker's Luxorbita.exe and the host's files stay.
  RMDir "$INSTDIR"
  !insertmacro LUX_FORGET_UNINSTALLER HKLM
  !insertmacro LUX_FORGET_UNINSTALLER HKCU
SectionEnd
