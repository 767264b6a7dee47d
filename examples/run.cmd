@echo off
rem Runs tally and gridprobe on the example inputs in a scratch folder and compares
rem standard output, the run log and every output file with the expected ones.
rem The programs are expected one folder up, as the zip lays them out.
setlocal enableextensions
set "here=%~dp0"
set "bin=%~dp0.."
set "work=%TEMP%\modflow-tools-examples-%RANDOM%"
mkdir "%work%"
if not exist "%work%\" exit /b 1
set passed=0
set failed=0

rem tally: the impact of the example run on four gages over 1990 to 1992.
mkdir "%work%\tally"
copy /b "%here%tally\*" "%work%\tally\" >nul
pushd "%work%\tally"
"%bin%\tally.exe" params.txt reference.hyd impact.hyd "Example impacts" impacts > stdout.txt
popd
echo tally wrote:
type "%work%\tally\impacts.dat"
for %%f in (impacts.htm impacts.dat stdout.txt) do (
  call :check "tally %%f" "%work%\tally\%%f" "%here%expected\tally\%%f"
)

rem gridprobe: one run per answers file, each in a folder of its own.
for %%a in (answers-u answers-d answers-attributes) do call :gridprobe %%a
echo gridprobe wrote (dbf-style, steady state):
type "%work%\answers-d\heads-d.txt"

echo examples: %passed% passed, %failed% failed
rmdir /s /q "%work%"
if %failed% neq 0 exit /b 1
exit /b 0

:gridprobe
mkdir "%work%\%1"
for %%f in (model.dis model.hds ibound.txt attributes.txt) do (
  copy /b "%here%gridprobe\%%f" "%work%\%1\" >nul
)
pushd "%work%\%1"
"%bin%\gridprobe.exe" < "%here%gridprobe\%1.txt" > stdout.txt
popd
pushd "%here%expected\%1"
for %%f in (*) do call :check "gridprobe %1 %%f" "%work%\%1\%%f" "%%~ff"
popd
exit /b 0

rem check NAME ACTUAL EXPECTED: the two files hold the same bytes.
:check
fc /b %2 %3 >nul 2>&1
if errorlevel 1 (
  set /a failed+=1
  echo differs: %~1
) else (
  set /a passed+=1
)
exit /b 0
