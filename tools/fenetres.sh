# Finding the program's windows on the screen, for the scripts that drive it
# with real events (tools/captures.sh, tools/videos_aide.sh). Sourced; the
# caller sets prog_pid to the program's process.

# Id of the program's visible window of that size (pixels), none when absent
# (the window manager's own frame windows are left out).
fenetre() {
  local id
  for id in $(xdotool search --onlyvisible --pid "$prog_pid" 2>/dev/null); do
    eval "$(xdotool getwindowgeometry --shell "$id")"
    if [ "$WIDTH" = "$1" ] && [ "$HEIGHT" = "$2" ]; then echo "$id"; return 0; fi
  done
  return 1
}

# Waits for the window of that size, $3 tries 0.2 s apart; sets FX, FY to
# its top-left corner on the screen and FW, FH to its size. Fails when it
# does not come.
chercher_fenetre() {
  local id=""
  for _ in $(seq "$3"); do id=$(fenetre "$1" "$2" || true); [ -n "$id" ] && break; sleep 0.2; done
  [ -n "$id" ] || return 1
  # xwininfo's absolute place: xdotool counts a framed window's offset
  # inside its frame twice.
  FX=$(xwininfo -id "$id" | sed -n 's/.*Absolute upper-left X: *//p')
  FY=$(xwininfo -id "$id" | sed -n 's/.*Absolute upper-left Y: *//p')
  FW=$1; FH=$2
}
