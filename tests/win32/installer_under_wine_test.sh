#!/usr/bin/env bash
# websaver-setup.exe under Wine, in a prefix of its own: a silent install puts the demo saver and the decoder
# library into the system folder and the maker's folder and key where the run time finds them (checked with
# websaver-inspect.exe and the installed saver's dialog); a silent uninstall leaves none of it behind.
set -euo pipefail
. "$(dirname "$0")/wine_display.sh"
build="$1"
use_wine_prefix_of_its_own
boot_wine_prefix

system32="$WINEPREFIX/drive_c/windows/system32"
maker="$WINEPREFIX/drive_c/Program Files/palundo/Screensaver"
wine "$build/websaver-setup.exe" /S >/dev/null 2>&1
for file in "$system32/websaver-demo.scr" "$system32/websaver-demo.002" "$system32/mpegdll.dll" \
    "$maker/readme.txt" "$maker/demo/welcome.html" "$maker/uninstall.exe"; do
    [ -f "$file" ] || { echo "not installed: $file"; exit 1; }
done

# The key in the view that the run time reads first; the folder is the maker's fallback as well, so the key
# is checked on its own.
wine reg query 'HKLM\Software\Orvindale\TamselPro' /reg:32 | tr -d '\r' |
    grep -q 'REG_SZ *C:\\Program Files\\palundo\\Screensaver$' || { echo "the maker's key is missing"; exit 1; }
report="$(wine "$build/bin/websaver-inspect.exe" 'C:\windows\system32\websaver-demo.scr' | tr -d '\r')"
grep -qx 'InstallFolder=C:\\Program Files\\palundo\\Screensaver\\' <<<"$report" ||
    { echo "the run time did not find the maker's folder:"; echo "$report" | head -6; exit 1; }
grep -qx 'C:\\Program Files\\palundo\\Screensaver\\demo\\welcome.html' <<<"$report" ||
    { echo "the demo saver's pages are not where it looks:"; echo "$report" | tail -8; exit 1; }
# Wine has no WebView2 runtime: the installed saver says that it shows on the WebBrowser control, and why.
grep -qx 'EngineUsed=webbrowser (no WebView2 runtime is installed)' <<<"$report" ||
    { echo "the installed saver's engine:"; echo "$report" | tail -3; exit 1; }

# The installed saver's dialog, on Wine's display-less driver: its caption names the demo saver, and its memo
# shows the read-me from the maker's folder.
wine 'C:\windows\system32\websaver-demo.scr' /c >/dev/null 2>&1 &
saver=$!
probe="$(wine "$build/bin/DialogProbe.exe" | tr -d '\r')"
wine taskkill /f /im websaver-demo.scr >/dev/null 2>&1 || true
wait "$saver" || true
[ "$probe" = "$(printf 'Web Saver Setting - websaver demo\nwebsaver')" ] ||
    { echo "the installed saver's dialog came as:"; echo "$probe"; exit 1; }

# The uninstaller runs on from a copy of itself in the temporary folder, after this one has returned.
wine 'C:\Program Files\palundo\Screensaver\uninstall.exe' /S >/dev/null 2>&1
for _ in $(seq 300); do [ -e "$maker" ] || [ -e "$system32/websaver-demo.scr" ] || break; sleep 0.1; done
left="$(ls "$system32" | grep -i -e '^websaver-demo' -e '^mpegdll.dll$' || true)"
[ -z "$left" ] || { echo "left in the system folder: $left"; exit 1; }
[ ! -e "$maker" ] || { echo "left behind: $(find "$maker")"; exit 1; }
if wine reg query 'HKLM\Software\Orvindale\TamselPro' /reg:32 >/dev/null 2>&1; then
    echo "the maker's key is still there"
    exit 1
fi
