#!/usr/bin/env bash
# websaver.scr /s on a WebView2 runtime of the tests' own, named by WEBVIEW2_BROWSER_EXECUTABLE_FOLDER, on Wine's
# display-less driver: the show takes the runtime, gives it a user data folder of the show's own and removes
# that folder when it ends, once the runtime's processes have let go of it (here 3 s after the last browser);
# with KeepLogin=1 the saver's own profile folder is used and kept. The user's folders have Greek letters in
# their names, which the program's Western code page lacks.
set -euo pipefail
bin="$1"
fake="$2"
. "$(dirname "$0")/wine_display.sh"
use_wine_prefix_of_its_own
boot_wine_prefix

mkdir -p "$work/runtime/EBWebView/x64"
cp "$fake" "$work/runtime/EBWebView/x64/EmbeddedBrowserWebView.dll"
cp "$bin/websaver.scr" "$work/Cover.scr"
export WEBVIEW2_BROWSER_EXECUTABLE_FOLDER="$(winepath -w "$work/runtime")"
export WEBSAVER_FAKE_WEBVIEW2_LOG="$work/runtime.log" WEBSAVER_FAKE_WEBVIEW2_EXIT_DELAY=3000
mkdir -p "$work/Προσωρινά" "$work/Δεδομένα"
# Wine takes the user's temporary folder from the registry, as Windows does.
for variable in TEMP TMP; do
    wine reg add 'HKCU\Environment' /v "$variable" /d "$(winepath -w "$work/Προσωρινά")" /f >/dev/null 2>&1
done
wine reg add 'HKCU\Software\Microsoft\Windows\CurrentVersion\Explorer\User Shell Folders' /v 'Local AppData' \
    /t REG_EXPAND_SZ /d "$(winepath -w "$work/Δεδομένα")" /f >/dev/null 2>&1
status=0
for keep in 0 1; do
    : >"$work/runtime.log"
    printf '[Set]\r\nPlayMusic=0\r\nKeyboardPress=1\r\nWebShowStatus=1\r\n[Web]\r\nhttp://127.0.0.1:9/=1\r\n[websaver]\r\nKeepLogin=%s\r\n' \
        "$keep" >"$work/Cover.002"
    result="$(timeout 60 wine "$bin/ShowCoverHost.exe" "$(winepath -w "$work/Cover.scr")" | tr -d '\r')"
    # The runtime writes its lines as Windows does, each ended by a carriage return too, after their time.
    tr -d '\r' <"$work/runtime.log" | cut -d' ' -f2- >"$work/runtime.txt" && mv "$work/runtime.txt" "$work/runtime.log"
    # The runtime that the environment variable names is a fixed-version one, started as type 1.
    folder="$(sed -n 's/^start ok 1 //p' "$work/runtime.log" | head -1)"
    if [ "$result" != "PASS" ] || [ -z "$folder" ]; then
        echo "KeepLogin=$keep: the show did not run on the runtime ($result): $(cat "$work/runtime.log")"
        status=1
        continue
    fi
    grep -q '^navigate http://127.0.0.1:9/$' "$work/runtime.log" || {
        echo "KeepLogin=$keep: no page asked for: $(cat "$work/runtime.log")"
        status=1
    }
    unix_folder="$(winepath -u "$folder")"
    if [ "$keep" = 0 ] && { [ -e "$unix_folder" ] || [[ "$unix_folder" != "$work/Προσωρινά/"* ]]; }; then
        echo "the show's own user data folder $folder stayed, or was not in the temporary folder"
        status=1
    fi
    if [ "$keep" = 1 ] && { [ ! -d "$unix_folder" ] || [[ "$unix_folder" != "$work/Δεδομένα/websaver/profiles/"* ]]; }; then
        echo "KeepLogin=1 did not keep the saver's profile folder ($folder)"
        status=1
    fi
done
[ "$status" -eq 0 ] && echo PASS
exit "$status"
