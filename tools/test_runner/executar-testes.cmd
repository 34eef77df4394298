@echo off
rem Runs the LuxOrbita tests of this folder and ends with executar-testes.exe's exit code:
rem 0 when every test passed. "executar-testes.cmd /unidade" runs only the unit tests.
rem The work is the program's: this file only starts it (see LEIA-ME-TESTES.txt).
"%~dp0executar-testes.exe" %*
exit /b %errorlevel%
