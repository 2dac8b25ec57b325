#!/usr/bin/env bash
# Screenshots of Korbalin's windows as a rider sees them: starts the built
# program on a virtual screen (Xvfb) with a window manager (openbox, when
# installed) at each screen size,
# drives it with the mouse and the keyboard (xdotool) and captures the whole
# screen (ImageMagick's import) at each step.
#   bash tools/captures.sh [folder]          default folder: $BUILD_DIR/captures
# Environment: BUILD_DIR (default build), CAPTURES_ECRAN (X display number,
# default 97), CAPTURES_TAILLES (default "1366x768 1920x1080").
# Needs xvfb, openbox, xdotool and imagemagick (installed by tools/korbalin.sh).
# Each size gets its own folder of numbered PNG files; look at them.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${BUILD_DIR:-$here/build}
sortie=${1:-$build/captures}
ecran=${CAPTURES_ECRAN:-97}
tailles=${CAPTURES_TAILLES:-"1366x768 1920x1080"}
programme=$build/runner/Korbalin
telvane=$build/updater/Telvane
# shellcheck source=fenetres.sh
source "$here/tools/fenetres.sh"
[ -x "$programme" ] || { echo "build first: $programme is missing" >&2; exit 1; }

export DISPLAY=":$ecran"
xvfb_pid=""
wm_pid=""
prog_pid=""
travail=""
arreter() {
  [ -n "$prog_pid" ] && kill "$prog_pid" 2>/dev/null || true
  [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  [ -n "$wm_pid" ] && wait "$wm_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && wait "$xvfb_pid" 2>/dev/null || true
  [ -n "$travail" ] && rm -rf "$travail"
  prog_pid=""; wm_pid=""; xvfb_pid=""; travail=""
}
trap arreter EXIT

pause() { sleep "${1:-0.8}"; }

# Waits for the window of that size; sets FX, FY to its top-left corner and
# FW, FH to its size.
attendre() {
  chercher_fenetre "$1" "$2" 50 || { echo "no window of $1x$2" >&2; return 1; }
}

# Click at (x, y) twips inside the window found last (15 twips a pixel),
# wherever it stands now (a window may move when another opens).
clic() {
  attendre "$FW" "$FH" 2>/dev/null || true
  xdotool mousemove $((FX + $1 / 15)) $((FY + $2 / 15)) click 1
  pause "${3:-0.8}"
}
touches() { xdotool key --delay 60 "$@"; pause; }

n=0
capturer() {
  n=$((n + 1))
  import -window root "$dossier/$(printf '%02d' "$n")-$1.png"
  echo "  $(printf '%02d' "$n")-$1.png"
}

for taille in $tailles; do
  dossier=$sortie/$taille
  rm -rf "$dossier"; mkdir -p "$dossier"
  n=0
  travail=$(mktemp -d)
  mkdir -p "$travail/home" "$travail/run"; chmod 700 "$travail/run"
  Xvfb "$DISPLAY" -screen 0 "${taille}x24" -nolisten tcp >/dev/null 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$ecran" ] && break; sleep 0.1; done
  if command -v openbox >/dev/null; then
    HOME=$travail/home XDG_CONFIG_HOME=$travail/config openbox --sm-disable >/dev/null 2>&1 &
    wm_pid=$!
    for _ in $(seq 100); do
      xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break
      sleep 0.1
    done
  fi
  echo "$taille -> $dossier"

  # A fresh program folder, its own runtime folder (single-instance lock) and
  # no sound server: the cues are skipped.
  KORBALIN_HOME=$travail/home XDG_RUNTIME_DIR=$travail/run PULSE_SERVER=unix:$travail/run/aucun \
    "$programme" >"$travail/korbalin.log" 2>&1 &
  prog_pid=$!

  # Main window (779 x 513): welcome page, volume window beside it.
  attendre 779 513
  pause 1.5
  capturer accueil
  clic 3420 5580 1.5                  # "Régler Volume"
  capturer volume
  clic 7100 5580                      # "Quitter cette Page et Démarrer"
  capturer principale
  clic 360 690                        # help icon
  capturer aide-principale
  clic 360 690
  clic 8625 7080 1                    # "Menu"
  capturer menu
  touches Down Down Down Down Down Down Down Return   # "Réglage Paramètres des Avertissements Sonores"
  capturer parametres
  clic 10377 7065                     # "Fermer la Page des Paramètres"

  # Announcements window: the recorder, then the music library and its
  # selection panel, each left by its own button.
  attendre 779 513
  clic 8625 7080 1                    # "Menu"
  touches Down Down Down Down Down Down Down Down Right Return   # "Enregistrer une Annonce Vocale"
  attendre 607 417
  capturer enregistreur
  clic 8340 5760 1.5                  # "Quitter"
  attendre 779 513
  clic 8625 7080 1
  touches Down Down Down Down Down Down Down Down Right Down Down Down Return   # the ambiance item
  attendre 601 417
  capturer bibliotheque
  clic 3060 5400 1.5                  # "Choix de vos Musiques de Fond…"
  capturer selection-musiques
  clic 6525 5460                      # "Retour"
  clic 8085 5340 1.5                  # "Quitter"
  attendre 779 513

  # Editor (994 x 457): first-start panel, grid, lists, picker, bubble,
  # panels, maximised.
  clic 6585 7080 1.5                  # "Direct Séance"
  attendre 994 457
  capturer editeur-premier-demarrage
  clic 7447 5775                      # "Créer ou Charger une Séance d'Entrainement"
  capturer editeur
  clic 3200 1830                      # "Séquence" of row 2
  clic 3200 1880                      # opens the list
  capturer liste-ouverte
  touches Down Down Down Down Down Down Down Down Down Down Return   # "Echauffement"
  clic 4250 1830                      # "Cadence"
  clic 4250 1880
  touches Down Down Down Down Down Down Down Down Return
  clic 6750 1830                      # "Braquet"
  clic 6750 1880
  touches Down Down Down Return       # "Grand Braquet"
  capturer liste-fermee
  clic 10100 1830                     # "Durée H:M:S": the picker
  capturer selecteur-duree
  clic 3200 1530 0.2                  # "-----" of the header row: the bubble
  capturer bulle
  pause 1
  clic 13995 1290 1                   # "Fréquence Cardiaque": the heart-rate panel
  capturer panneau-frequence
  touches Escape
  clic 7567 6727 1                    # "Fermer Infos"
  clic 360 750 1                      # help icon: the help panel
  capturer aide-editeur
  clic 360 750 1
  clic 7387 5290 2                    # the thin bar: maximised
  attendre "${taille%x*}" "${taille#*x}" || true
  capturer editeur-agrandi
  clic 3200 1830                      # "Séquence" of row 2, maximised
  capturer editeur-agrandi-liste
  touches Escape
  kill "$prog_pid" 2>/dev/null || true; wait "$prog_pid" 2>/dev/null || true; prog_pid=""

  # The updater, a program of its own.
  if [ -x "$telvane" ]; then
    KORBALIN_HOME=$travail/home XDG_RUNTIME_DIR=$travail/run "$telvane" >"$travail/telvane.log" 2>&1 &
    prog_pid=$!
    pause 3
    capturer telvane
    kill "$prog_pid" 2>/dev/null || true; wait "$prog_pid" 2>/dev/null || true; prog_pid=""
  fi
  arreter
done
