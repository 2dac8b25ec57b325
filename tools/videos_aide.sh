#!/usr/bin/env bash
# The help videos that the window "Aide en Vidéo" and the video lists offer:
# seven films of the built program doing each task from start to end as a
# rider does it. The program runs on a private desktop (Xvfb with openbox)
# with a private sound server, both started as the test command starts them
# (tools/korbalin.sh); it is driven with real pointer and key events
# (xdotool), the pointer gliding from place to place at a pace a person can
# follow. The screen is filmed with its pointer and the sound server's output
# is recorded with it (GStreamer: ximagesrc, pulsesrc), losslessly; a second
# pass lays short French captions over the steps that are not obvious and
# writes the film as AVI: MPEG-4 part 2 video (avenc_mpeg4, gstreamer1.0-libav)
# and MP3 sound, which Debian's GStreamer and the common players decode as
# they come.
#   bash tools/videos_aide.sh [FILM...]      all seven by default
# FILM is one of: creation enregistrer supprimer compte infos ambiance annonce.
# Environment: BUILD_DIR (default build), VIDEOS_DOSSIER (where the films
# go; default resources/videos), VIDEOS_ECRAN=N films on X display :N
# (default: a free one), VIDEOS_GARDER=1 keeps the scratch folder (raw
# recordings, captions, logs) and says where it is, VIDEOS_TRACE=1 tells the
# windows and rows it finds.
# Needs a built tree and the packages tools/korbalin.sh installs. Every
# process it starts is stopped by its PID, whatever way it ends.
set -euo pipefail

outils=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# The build folder, the private services and stop_pid.
# shellcheck source=korbalin.sh
source "$outils/korbalin.sh"
# shellcheck source=fenetres.sh
source "$outils/fenetres.sh"

sortie=${VIDEOS_DOSSIER:-$here/resources/videos}
programme=$build/runner/Korbalin
[ -x "$programme" ] || { echo "Build first: $programme is missing (bash tools/korbalin.sh build)" >&2; exit 1; }
for outil in Xvfb openbox xdotool xwininfo xprop import convert display gst-launch-1.0 gst-inspect-1.0 pulseaudio \
             pactl paplay espeak-ng sox python3; do
  command -v "$outil" >/dev/null || { echo "Missing $outil: run bash tools/korbalin.sh build" >&2; exit 1; }
done
for element in ximagesrc pulsesrc avenc_ffv1 avdec_ffv1 matroskamux matroskademux textoverlay subparse \
               avenc_mpeg4 lamemp3enc mpegaudioparse xingmux id3v2mux wavparse audioresample avimux videorate; do
  gst-inspect-1.0 "$element" >/dev/null 2>&1 || {
    echo "GStreamer element $element is missing: run bash tools/korbalin.sh build" >&2; exit 1; }
done

# The seven films: short name and file.
films=(creation enregistrer supprimer compte infos ambiance annonce)
declare -A fichiers=(
  [creation]="Création d'une Séance.avi"
  [enregistrer]="Enregistrer Une Séance.avi"
  [supprimer]="Supprimer Une Ligne.avi"
  [compte]="Compte à Rebours.avi"
  [infos]="Infos & Vidéos.avi"
  [ambiance]="Ambiance Musicale.avi"
  [annonce]="Enregistrer Une Annonce Vocale.avi"
)
choisis=("$@")
[ ${#choisis[@]} -gt 0 ] || choisis=("${films[@]}")
for f in "${choisis[@]}"; do
  [ -n "${fichiers[$f]:-}" ] || { echo "Unknown film $f (one of: ${films[*]})" >&2; exit 2; }
done

images_par_seconde=15
travail=$(mktemp -d "${TMPDIR:-/tmp}/korbalin-videos.XXXXXX")
# The private services keep their runtime folders here, not in the build
# folder, where the test command keeps its own.
services=$travail/services
mkdir -p "$services"

prog_pid=""
film_pid=""
son_pid=""
arreter_film() {
  stop_pid "$son_pid"; son_pid=""
  stop_pid "$prog_pid"; prog_pid=""
  if [ -n "$film_pid" ]; then
    kill -INT "$film_pid" 2>/dev/null || true
    stop_pid "$film_pid"; film_pid=""
  fi
}
fin() {
  arreter_film
  stop_desktop
  stop_pulse
  if [ "${VIDEOS_GARDER:-0}" = 1 ]; then
    echo "Scratch folder kept: $travail"
  else
    rm -rf "$travail"
  fi
}
trap fin EXIT
trap 'exit 130' INT TERM

debut_script=$(date +%s)
echo "Starting the private desktop and sound server..."
start_desktop "${VIDEOS_ECRAN:-}"
[ -n "${KORBALIN_TEST_BUREAU:-}" ] || { echo "The private desktop did not start" >&2; exit 1; }
export DISPLAY=$KORBALIN_TEST_BUREAU
start_pulse
puits=$KORBALIN_TEST_SINK
# A desktop background, so that windows stand out from it.
convert -size 1366x768 gradient:'#5b7fa6'-'#1f3550' "$travail/fond.png"
display -window root "$travail/fond.png" >/dev/null 2>&1 || true

# ---- Things the films use: music, a voice, saved workouts ------------------

# Three short pieces of music, made here: arpeggios over four chords.
faire_musique() {
  local nom=$1 tempo=$2 grave=$3 d=$travail/notes
  rm -rf "$d"; mkdir -p "$d"
  local i=0 accord note
  for accord in "C E G" "A C E" "F A C" "G B D"; do
    for _ in 1 2; do
      for note in $accord; do
        i=$((i + 1))
        sox -n -r 44100 -c 2 "$d/$(printf %03d $i).wav" synth "$tempo" pluck "${note}$grave" \
          pluck "${note}$((grave - 1))" fade 0 "$tempo" 0.05 2>/dev/null
      done
    done
  done
  sox "$d"/*.wav "$d/tour.wav"
  sox "$d/tour.wav" "$d/tour.wav" "$d/tour.wav" "$d/tour.wav" "$d/piece.wav" gain -n -3
  gst-launch-1.0 -q filesrc location="$d/piece.wav" ! wavparse ! audioconvert ! lamemp3enc ! xingmux ! id3v2mux \
    ! filesink location="$4/$nom.mp3"
}

# A workout file as the editor writes it: 150-byte records of fixed-width
# fields in Windows-1252, the header first. Rows: "kind|cadence|chainring|
# gear|HH:MM:SS".
ecrire_seance() {
  python3 - "$@" <<'EOF'
import sys
chemin, repeter, fois, *lignes = sys.argv[1:]
def champ(t, n):
    b = t.encode('cp1252')[:n]
    return b + b' ' * (n - len(b))
def record(*champs):
    largeurs = (15, 15, 15, 13, 13, 3, 2, 8, 50, 11, 5)
    r = b''.join(champ(t, n) for t, n in zip(champs, largeurs))
    assert len(r) == 150
    return r
sequences = []
for l in lignes:
    kind, cad, plateau, braquet, duree = l.split('|')
    sequences.append(record('', kind, cad, plateau, braquet, '', '', duree, '-----', '000', ''))
entete = record(str(len(sequences) + 1), '', '', '', '', repeter, fois, '', 'ver2', '', '')
open(chemin, 'wb').write(entete + b''.join(sequences))
EOF
}

ressources=$travail/ressources
mkdir -p "$ressources/Musique"
echo "Making the films' music, voice and workouts..."
faire_musique "Balade du Matin" 0.16 4 "$ressources/Musique"
faire_musique "Col du Galibier" 0.13 3 "$ressources/Musique"
faire_musique "Rythme Soutenu" 0.11 4 "$ressources/Musique"
espeak-ng -v fr -s 135 -w "$ressources/voix.wav" "Attention ! Sprint dans dix secondes. Allez, on accélère !"

# A fresh rider for each film: a home folder with its music, and the
# program's folder with two saved workouts and the help videos' names (the
# lists show names only; the films themselves are being made).
preparer_cycliste() {
  local h=$travail/films/$1/cycliste
  rm -rf "$travail/films/$1"
  mkdir -p "$h/Korbalin/chronodat" "$h/Korbalin/Vid" "$h/Musique"
  cp "$ressources/Musique/"*.mp3 "$h/Musique/"
  ecrire_seance "$h/Korbalin/chronodat/Sortie Vallonnée.tq2" Non 0 \
    "Echauffement|80 à 90|Petit Plateau|Petit Braquet|00:10:00" \
    "Montée|70 à 80|Petit Plateau|Grand Braquet|00:05:00" \
    "Récupération|90|Petit Plateau|Petit Braquet|00:03:00" \
    "Sprint|110 à 120|Grand Plateau|Petit Braquet|00:00:30" \
    "Retour au Calme|80|Petit Plateau|Petit Braquet|00:05:00"
  ecrire_seance "$h/Korbalin/chronodat/Fractionné Court.tq2" Oui 3 \
    "Echauffement|90|Petit Plateau|Petit Braquet|00:05:00" \
    "Accélération|100 à 110|Grand Plateau|Grand Braquet|00:01:00" \
    "Récupération|80|Petit Plateau|Petit Braquet|00:02:00"
  local v
  for v in "${films[@]}"; do : >"$h/Korbalin/Vid/${fichiers[$v]}"; done
  HOME_CYCLISTE=$h
}

# ---- The program and its windows --------------------------------------------

# The film cannot go on: says why, keeps a picture of the screen, ends.
echec() {
  local ecran=$travail/films/$film/echec.png
  import -window root "$ecran" 2>/dev/null || true
  echo "$film: $1 (screen at that moment: $ecran; kept with VIDEOS_GARDER=1)" >&2
  exit 1
}

demarrer_programme() {
  HOME=$HOME_CYCLISTE KORBALIN_HOME=$HOME_CYCLISTE/Korbalin "$programme" >"$travail/films/$film/korbalin.log" 2>&1 &
  prog_pid=$!
}

# Waits (up to 30 s) for the window of that size; FX, FY its top-left corner
# on the screen, FW, FH its size. Every later place is counted from it.
attendre() {
  chercher_fenetre "$1" "$2" 150 || echec "No window of $1x$2: the program is not where the film expects it"
}

# The program's visible windows, one id a line.
fenetres() { xdotool search --onlyvisible --pid "$prog_pid" 2>/dev/null | sort; }

# The window that appeared since the list `avant` was taken (a list, a menu,
# a dialog): sets PX, PY, PW, PH. Waits up to 10 s.
nouvelle_fenetre() {
  local avant=$1 id=""
  for _ in $(seq 50); do
    id=$(comm -13 <(echo "$avant") <(fenetres) | tail -n 1)
    [ -n "$id" ] && break
    sleep 0.2
  done
  [ -n "$id" ] || echec "No new window appeared"
  sleep 0.15
  eval "$(xwininfo -id "$id" | awk '/Absolute upper-left X/{print "PX=" $NF} /Absolute upper-left Y/{print "PY=" $NF}
                                   /^ *Width:/{print "PW=" $NF} /^ *Height:/{print "PH=" $NF}')"
  [ -z "${VIDEOS_TRACE:-}" ] || echo "      new window $id at $PX,$PY ${PW}x$PH (of: $(comm -13 <(echo "$avant") <(fenetres) | tr '\n' ' '))" >&2
}

# ---- Pointer, keys and captions ---------------------------------------------

# Glides the pointer to (x, y) on the screen, the way a hand moves it: eased,
# quick in the middle and slow at both ends, in steps of 15 ms, all given to
# one xdotool so that a busy machine does not slow the hand.
glisser() {
  local x=$1 y=$2 X Y SCREEN WINDOW
  eval "$(xdotool getmouselocation --shell)"
  local dx=$((x - X)) dy=$((y - Y))
  local d=$(( (dx < 0 ? -dx : dx) + (dy < 0 ? -dy : dy) ))
  local pas=$((d / 30 + 5))
  [ "$pas" -gt 22 ] && pas=22
  local i t e etapes=()
  for i in $(seq "$pas"); do
    t=$((i * 1000 / pas))
    e=$(( t < 500 ? 2 * t * t / 1000 : 1000 - 2 * (1000 - t) * (1000 - t) / 1000 ))
    etapes+=(mousemove $((X + dx * e / 1000)) $((Y + dy * e / 1000)) sleep 0.015)
  done
  xdotool "${etapes[@]}" mousemove "$x" "$y"
}

# Glides to (x, y), clicks (button 1 unless told), then lets the program
# answer.
cliquer() {
  glisser "$1" "$2"
  sleep 0.25
  xdotool click "${3:-1}"
  sleep "${4:-0.8}"
}

# Screen places of twips inside the window found last (15 twips a pixel).
tx() { echo $((FX + $1 / 15)); }
ty() { echo $((FY + $1 / 15)); }
cliquer_twips() { cliquer "$(tx "$1")" "$(ty "$2")" "${3:-1}" "${4:-1.0}"; }

taper() { xdotool type --delay 90 "$1"; sleep 0.3; }
touche() { xdotool key --delay 250 "$@"; sleep 0.6; }

# The row highlighted in the list or menu at (PX, PY, PW, PH): its middle on
# the screen, read from the screen's pixels (the highlight is blue, the rows
# are not), so it holds whatever the font and row height. Three columns are
# read, in the middle of each third: a row counts when two of them are blue,
# so that a blue icon or word is not taken for it.
surlignee() {
  local essai y
  for essai in 1 2 3 4 5 6; do
    y=$(import -window root -crop "${PW}x${PH}+${PX}+${PY}" -depth 8 ppm:- 2>/dev/null \
      | convert ppm:- -sample "3x${PH}!" txt:- 2>/dev/null \
      | sed -n 's/^[0-9]*,\([0-9]*\): *(\([0-9]*\),\([0-9]*\),\([0-9]*\).*/\1 \2 \3 \4/p' \
      | awk -v y0="$PY" '$2 < 160 && $4 > $2 + 60 { n[$1]++ }
                          END { for (r in n) if (n[r] >= 2) { if (lo == "" || r + 0 < lo) lo = r + 0; if (r + 0 > hi) hi = r + 0 }
                                if (lo != "") print y0 + int((lo + hi) / 2) }')
    if [ -n "$y" ]; then
      [ -z "${VIDEOS_TRACE:-}" ] || echo "      highlighted row at y=$y" >&2
      echo "$y"; return 0
    fi
    sleep 0.3
  done
  echec "No highlighted row in the list at $PX,$PY"
}

# In the list just opened (nouvelle_fenetre), the entry that starts with
# `debut`: typed, so that the list brings it into view and highlights it,
# then clicked with the pointer.
choisir() {
  taper "$1"
  local y
  y=$(surlignee)
  cliquer $((PX + PW / 3)) "$y" 1 0.6
}

# Opens a drop-down list at (x, y) and chooses the entry starting with `debut`.
liste() {
  local avant
  avant=$(fenetres)
  cliquer "$1" "$2" 1 0.4
  nouvelle_fenetre "$avant"
  choisir "$3"
}

# Captions: kept as subtitles (SubRip) on the film's own clock, laid over the
# film by the second pass. Each is shown from now for `secondes`, or until
# the next one; the script goes on after `apres` seconds.
legendes_debut=()
legendes_fin=()
legendes_texte=()
maintenant() { echo $(( $(date +%s%N) / 1000000 - film_t0 )); }
temps_srt() {
  local ms=$1
  [ "$ms" -lt 0 ] && ms=0
  printf '%02d:%02d:%02d,%03d' $((ms / 3600000)) $((ms / 60000 % 60)) $((ms / 1000 % 60)) $((ms % 1000))
}
legende() {
  local texte=$1 secondes=${2:-4} apres=${3:-1.2}
  local a n=${#legendes_debut[@]}
  a=$(maintenant)
  if [ "$n" -gt 0 ] && [ "${legendes_fin[n - 1]}" -gt "$a" ]; then
    legendes_fin[n - 1]=$a
  fi
  legendes_debut+=("$a")
  legendes_fin+=($((a + secondes * 1000)))
  legendes_texte+=("$texte")
  echo "    $texte"
  sleep "$apres"
}
ecrire_legendes() {
  local i
  : >"$srt"
  for i in "${!legendes_debut[@]}"; do
    printf '%d\n%s --> %s\n%s\n\n' $((i + 1)) "$(temps_srt "${legendes_debut[i]}")" \
      "$(temps_srt "${legendes_fin[i]}")" "${legendes_texte[i]}" >>"$srt"
  done
}

# ---- Filming ----------------------------------------------------------------

# Starts filming the screen (with the pointer) and the sound server's output;
# the film's clock starts when the recording does.
filmer() {
  local brut=$travail/films/$film/brut.mkv log=$travail/films/$film/film.log
  srt=$travail/films/$film/legendes.srt
  legendes_debut=(); legendes_fin=(); legendes_texte=()
  gst-launch-1.0 -e \
    ximagesrc use-damage=false show-pointer=true \
    ! "video/x-raw,framerate=$images_par_seconde/1" ! queue max-size-buffers=0 max-size-bytes=0 max-size-time=0 \
    ! videoconvert ! video/x-raw,format=Y444 ! avenc_ffv1 ! queue ! mux. \
    pulsesrc device="$puits.monitor" ! audio/x-raw,rate=44100,channels=2 \
    ! queue max-size-buffers=0 max-size-bytes=0 max-size-time=0 ! audioconvert ! mux. \
    matroskamux name=mux ! filesink location="$brut" >"$log" 2>&1 &
  film_pid=$!
  for _ in $(seq 300); do grep -q "Setting pipeline to PLAYING" "$log" 2>/dev/null && break; sleep 0.05; done
  grep -q "Setting pipeline to PLAYING" "$log" || { echo "The recording did not start (see $log)" >&2; exit 1; }
  film_t0=$(( $(date +%s%N) / 1000000 ))
  sleep 1.5
}

# Ends the recording: GStreamer finishes the file when it gets its end of
# stream (SIGINT with -e).
couper() {
  sleep 1.5
  kill -INT "$film_pid"
  local i
  for i in $(seq 600); do kill -0 "$film_pid" 2>/dev/null || break; sleep 0.2; done
  if kill -0 "$film_pid" 2>/dev/null; then
    echo "The recording did not end" >&2
    stop_pid "$film_pid"; film_pid=""
    exit 1
  fi
  wait "$film_pid" 2>/dev/null || true
  film_pid=""
  stop_pid "$prog_pid"; prog_pid=""
  ecrire_legendes
}

# Second pass: captions laid over the picture, MPEG-4 part 2 video at a
# constant rate, MP3 sound, AVI.
monter() {
  local brut=$travail/films/$film/brut.mkv cible=$sortie/${fichiers[$film]}
  local tmp=$travail/films/$film/film.avi
  gst-launch-1.0 -q \
    filesrc location="$brut" ! matroskademux name=d \
    d.video_0 ! queue max-size-buffers=0 max-size-bytes=0 max-size-time=0 ! avdec_ffv1 ! videoconvert ! videorate ! "video/x-raw,framerate=$images_par_seconde/1" \
    ! textoverlay name=texte valignment=bottom halignment=center ypad=14 auto-resize=false \
      font-desc="DejaVu Sans Bold 17" shaded-background=true shading-value=150 \
    ! videoconvert ! video/x-raw,format=I420 \
    ! avenc_mpeg4 bitrate=250000 qmax=7 gop-size=300 max-bframes=0 ! queue ! avimux name=m ! filesink location="$tmp" \
    filesrc location="$srt" ! subparse ! texte.text_sink \
    d.audio_0 ! queue max-size-buffers=0 max-size-bytes=0 max-size-time=0 ! audioconvert ! audioresample ! audio/x-raw,rate=44100,channels=1 \
    ! lamemp3enc target=bitrate bitrate=64 cbr=true ! mpegaudioparse ! queue ! m.
  # The length the file states: frames times the frame time (AVI header).
  local longueur
  longueur=$(python3 - "$tmp" <<'EOF'
import struct, sys
d = open(sys.argv[1], 'rb').read(4096)
i = d.find(b'avih')
us, _, _, _, frames = struct.unpack('<5I', d[i + 8:i + 28])
print(f"{frames * us / 1e6:.1f}")
EOF
)
  python3 -c "import sys; l=float(sys.argv[1]); sys.exit(0 if 20 <= l <= 90 else 1)" "$longueur" \
    || { echo "  The film lasts ${longueur} s: a help video lasts 20 to 90 s; $cible is left as it was" >&2; exit 1; }
  mkdir -p "$sortie"
  mv -f "$tmp" "$cible"
  echo "  -> $cible: ${longueur} s, $(( $(stat -c %s "$cible") / 1024 )) KiB"
}

# Starts the program for a film and leaves its welcome page (the volume
# check of every start): each film starts on the main window (779 x 513).
ouvrir_korbalin() {
  demarrer_programme
  attendre 779 513
  # Let the window paint and the start-up finish.
  sleep 3
  xdotool mousemove "$(tx 7100)" "$(ty 5580)" click 1
  sleep 1
  xdotool mousemove $((FX + 390)) $((FY + 300))
  sleep 0.5
}

# Editor (994 x 457), from the main window: its first-start panel, then the
# grid.
ouvrir_editeur() {
  legende "« Direct Séance » ouvre la page des séances" 3 1.5
  cliquer_twips 6585 7080 1 1.5
  attendre 994 457
  cliquer_twips 7447 5775 1 1.5
}

# The editor's grid: row n (1 is the header row), column by name.
declare -A colonne=([nom]=91 [sequence]=212 [cadence]=294 [plateau]=377 [braquet]=464 [repeter]=544
                    [fois]=607 [duree]=694 [annonces]=802 [x]=867 [frequence]=932)
case_x() { echo $((FX + ${colonne[$1]})); }
case_y() { echo $((FY + 106 + 20 * ($1 - 1))); }

# Chooses `valeur` for the cell of row n, column c: a click on the cell puts
# its list there, a second opens it.
remplir() {
  local n=$1 c=$2 valeur=$3
  cliquer "$(case_x "$c")" "$(case_y "$n")" 1 0.4
  liste "$(case_x "$c")" "$(case_y "$n")" "$valeur"
}

# The duration of row n: the picker opens under the cell; hours, minutes and
# seconds are chosen in its three lists (those left at "00" are not touched).
# A click on the empty part of the grid would close it with the hint that
# the place cannot be edited: the films go on to their next step instead.
duree() {
  local n=$1 h=$2 m=$3 s=$4
  local x y
  x=$(case_x duree); y=$(case_y "$n")
  cliquer "$x" "$y" 1 0.6
  [ "$h" = 00 ] || liste $((x - 31)) $((y + 21)) "$h"
  [ "$m" = 00 ] || liste $((x + 23)) $((y + 21)) "$m"
  [ "$s" = 00 ] || liste $((x + 77)) $((y + 21)) "$s"
  # The picker stays until the next click elsewhere closes it.
  sleep 0.6
}

# The editor's buttons, in pixels from the editor's corner.
declare -A boutons_editeur=([creer-seance]="108 380" [ajouter-seance]="300 380" [vider]="492 380"
                            [retour]="684 380" [enregistrer]="876 380" [ajouter-sequence]="300 428"
                            [liste-seances]="492 428" [start]="684 428" [imprimer]="876 428")
xy_editeur() { local p=(${boutons_editeur[$1]}); echo "$((FX + p[0])) $((FY + p[1]))"; }
bouton_editeur() {
  # shellcheck disable=SC2046
  cliquer $(xy_editeur "$1") 1 "${2:-1.2}"
}

# Menu of the main window: item `n` (from 1) of the menu; with `m`, item `m`
# of the sub-menu of `total` items that item opens. The highlight is moved
# with the keys and the pointer follows it to click; a sub-menu opens under
# the pointer, its first item level with its parent, and the pointer goes
# along it to the item.
menu() {
  local n=$1 m=${2:-} total=${3:-} avant y
  avant=$(fenetres)
  cliquer_twips 8625 7080 1 0.8
  nouvelle_fenetre "$avant"
  local i
  for i in $(seq "$n"); do xdotool key Down; sleep 0.15; done
  y=$(surlignee)
  if [ -z "$m" ]; then
    cliquer $((PX + PW / 3)) "$y"
    return
  fi
  avant=$(fenetres)
  glisser $((PX + PW / 3)) "$y"
  nouvelle_fenetre "$avant"
  glisser $((PX + PW / 3)) "$y"
  sleep 0.3
  cliquer $((PX + PW / 3)) $((PY + (2 * m - 1) * PH / (2 * total)))
}

# Pixels from the corner of the window found last.
cliquer_px() { cliquer $((FX + $1)) $((FY + $2)) "${3:-1}" "${4:-1.0}"; }
glisser_px() { glisser $((FX + $1)) $((FY + $2)); }

# A file dialog just opened (nouvelle_fenetre): its corner, its list, its
# main button ("Ouvrir", "Enregistrer") and its file name. The pointer goes
# to the button and the key that presses the dialog's default button does
# it, so that a face a little wider or narrower does not make it miss.
dialogue() { DX=$PX; DY=$PY; }
dialogue_liste() { PX=$((DX + 111)); PW=500; PY=$((DY + 60)); PH=270; }
dialogue_valider() {
  glisser $((DX + 578)) $((DY + 359))
  sleep 0.3
  xdotool key Return
  sleep "${1:-1.5}"
}
# The name: the field has the keyboard when the dialog opens.
dialogue_nom() {
  glisser $((DX + 325)) $((DY + 359))
  xdotool key ctrl+a
  taper "$1"
}

# In the dialog's list, the entry whose name starts with `debut`: the first
# letters typed highlight it; then clicked (twice to open a folder).
dialogue_choisir() {
  local debut=$1 clics=${2:-1} y
  cliquer $((DX + 360)) $((DY + 250)) 1 0.5
  taper "$debut"
  dialogue_liste
  y=$(surlignee)
  glisser $((PX + 100)) "$y"
  sleep 0.3
  xdotool click --repeat "$clics" --delay 120 1
  sleep 1
}

# Opens a saved workout through an editor button that asks for one.
ouvrir_seance() {
  local bouton=$1 nom=$2 avant
  avant=$(fenetres)
  # shellcheck disable=SC2046
  cliquer $(xy_editeur "$bouton") 1 1.2
  nouvelle_fenetre "$avant"
  dialogue
  legende "Choisissez la séance dans la liste, puis « Ouvrir »" 4 1.2
  dialogue_choisir "$nom"
  dialogue_valider 1.5
}

# ---- The films ----------------------------------------------------------------

film_creation() {
  ouvrir_korbalin
  filmer
  ouvrir_editeur
  legende "Une séance est faite de séquences : une par ligne" 4 2
  legende "Cliquez sur une case de la ligne rouge, puis choisissez dans sa liste" 5 0.5
  remplir 2 sequence "Ech"
  remplir 2 cadence "80 à 9"
  remplir 2 plateau "Petit P"
  remplir 2 braquet "Petit B"
  legende "La durée : heures, minutes et secondes" 3 0.3
  duree 2 00 10 00
  legende "« Ajouter une Séquence » ajoute une ligne" 3 0.5
  bouton_editeur ajouter-sequence
  legende "La séquence remplie n'est plus en rouge ; la nouvelle le reste tant qu'elle n'est pas remplie" 5 2
  remplir 3 sequence "Spr"
  duree 3 00 00 30
  legende "La durée totale de la séance se calcule toute seule" 4 2.5
  legende "« Ajouter une Séance » y ajoute une séance déjà enregistrée" 4 0.5
  ouvrir_seance ajouter-seance "Fract"
  legende "Ses séquences s'ajoutent à la suite, répétitions comprises" 4 3
  couper
}

film_enregistrer() {
  ouvrir_korbalin
  filmer
  ouvrir_editeur
  legende "Composez la séance, une séquence par ligne" 3 0.5
  remplir 2 sequence "Ech"
  remplir 2 cadence "90"
  duree 2 00 05 00
  legende "Sur la première ligne : répéter la séance, et combien de fois" 4 0.5
  remplir 1 repeter "Oui"
  remplir 1 fois "3"
  legende "Quand elle est prête : « Enregistrer la Liste »" 3 1
  local avant
  avant=$(fenetres)
  bouton_editeur enregistrer
  nouvelle_fenetre "$avant"
  dialogue
  legende "Donnez-lui un nom, puis « Enregistrer »" 4 1
  dialogue_nom "Sprints du Mardi"
  dialogue_valider 1.5
  legende "Elle est rangée dans le dossier chronodat ; la liste repart de zéro" 4 2.5
  legende "Pour la reprendre : « Liste des Séances »" 3 0.5
  ouvrir_seance liste-seances "Sprints"
  legende "La voici, prête à courir ou à modifier" 3 3
  couper
}

film_compte() {
  ouvrir_korbalin
  filmer
  ouvrir_editeur
  ouvrir_seance liste-seances "Sortie"
  legende "« Start » prépare la séance dans la fenêtre principale" 3 0.5
  bouton_editeur start 2
  attendre 779 513
  legende "Choisissez la durée du compte à rebours, en secondes" 4 0.5
  liste $((FX + 619)) $((FY + 128)) "10"
  legende "« Enregistrer la Durée » la garde pour les prochaines séances" 4 0.5
  cliquer_px 619 173 1 1.5
  legende "« Démarrer Chrono » lance le compte à rebours" 3 0.5
  glisser_px 267 363
  sleep 0.4
  xdotool click 1
  legende "Les annonces vocales rythment le départ" 4 10
  legende "La séance commence : séquence, cadence, plateau, braquet et temps" 5 4
  glisser_px 75 471
  legende "« Pause » arrête le temps, « REPRENDRE » le relance" 4 0.5
  cliquer_px 75 471 1 3
  cliquer_px 75 471 1 3
  legende "« Annuler » arrête la séance" 3 0.5
  cliquer_px 204 471 1 3
  couper
}

film_supprimer() {
  ouvrir_korbalin
  filmer
  ouvrir_editeur
  legende "Ouvrez une séance enregistrée avec « Liste des Séances »" 3 0.5
  ouvrir_seance liste-seances "Sortie"
  legende "Pour supprimer une ligne, cliquez sur sa croix « x »" 4 1.5
  cliquer "$(case_x x)" "$(case_y 5)" 1 1.2
  legende "puis faites un clic droit sur la croix" 3 1.2
  local avant y
  avant=$(fenetres)
  cliquer "$(case_x x)" "$(case_y 5)" 3 0.8
  nouvelle_fenetre "$avant"
  xdotool key Down
  sleep 0.3
  y=$(surlignee)
  legende "« Supprimer cette Ligne »" 3 1
  cliquer $((PX + PW / 3)) "$y" 1 1.5
  legende "La ligne a disparu et la durée totale est recalculée" 4 4
  couper
}

film_infos() {
  ouvrir_korbalin
  filmer
  legende "Le « ? » ouvre ou ferme l'aide de la fenêtre" 3 0.5
  cliquer_twips 360 690 1 1.5
  legende "Passez la souris sur un bouton : l'aide l'explique" 5 0.5
  glisser_px 438 471; sleep 2.5
  glisser_px 574 471; sleep 2.5
  legende "Cette liste donne les vidéos d'aide : choisissez-en une pour la regarder" 5 0.5
  cliquer_px 432 268 1 3
  touche Escape
  cliquer_px 569 281 1 1
  legende "« Menu », puis « Aide en Vidéo » : toutes les vidéos" 4 0.5
  menu 9
  attendre 857 377
  legende "Un bouton par sujet : un clic ouvre sa vidéo avec le lecteur de votre bureau" 6 0.5
  glisser_px 216 92; sleep 1
  glisser_px 216 156; sleep 1
  glisser_px 640 92; sleep 1
  glisser_px 640 220; sleep 1
  legende "« Fermer cette Page » pour revenir" 3 0.5
  cliquer_px 428 348 1 1
  attendre 779 513
  legende "La page des séances a aussi son « ? » et ses vidéos" 4 0.5
  cliquer_twips 6585 7080 1 1.5
  attendre 994 457
  cliquer_twips 7447 5775 1 1.5
  cliquer_px 24 50 1 1.2
  glisser_px 300 428; sleep 2.5
  legende "« Déplacez-moi... » : l'aide se range où elle ne gêne pas" 4 0.5
  glisser_px 729 96
  sleep 0.3
  xdotool mousedown 1
  glisser_px 600 200
  xdotool mouseup 1
  sleep 1
  legende "La caméra ouvre la fenêtre « Aide en Vidéo »" 4 0.5
  cliquer_px 959 48 1 2
  couper
}

film_ambiance() {
  ouvrir_korbalin
  filmer
  legende "« Menu », « Annonces Vocales et Ambiance Musicale », « Mettre une Ambiance Musicale »" 6 0.3
  menu 8 4 4
  attendre 601 417
  legende "Importez vos musiques mp3 dans la bibliothèque" 3 0.5
  local avant
  avant=$(fenetres)
  cliquer_px 387 360 1 1.2
  nouvelle_fenetre "$avant"
  dialogue
  legende "Ouvrez le dossier de vos musiques et choisissez-les" 4 0.5
  dialogue_choisir "Mus" 2
  dialogue_choisir "Bal" 1
  xdotool key ctrl+a
  sleep 1
  dialogue_valider 2
  legende "Cochez celles à jouer pendant la séance" 3 0.5
  cliquer_px 42 104 1 0.7
  cliquer_px 42 122 1 1
  legende "« Retour », puis « Quitter » : votre sélection est gardée" 4 0.5
  cliquer_px 435 364 1 1.2
  cliquer_px 539 356 1 1.2
  attendre 779 513
  legende "Ouvrez une séance, puis « Start »" 4 0.5
  cliquer_twips 6585 7080 1 1.5
  attendre 994 457
  cliquer_twips 7447 5775 1 1
  ouvrir_seance liste-seances "Sortie"
  bouton_editeur start 2
  attendre 779 513
  legende "« Jouer ma Musique » lance votre sélection" 4 0.5
  cliquer_px 619 259 1 4
  legende "Pendant la séance, la musique s'interrompt le temps des annonces vocales" 5 3
  legende "« Arrêter la Musique » la coupe" 3 0.5
  cliquer_px 619 259 1 2
  couper
}

film_annonce() {
  ouvrir_korbalin
  filmer
  legende "« Menu », « Annonces Vocales et Ambiance Musicale », « Enregistrer une Annonce Vocale »" 6 0.3
  menu 8 1 4
  attendre 607 417
  legende "« Enregistrer la Voix », puis parlez au micro : 30 secondes au plus" 5 0.5
  cliquer_px 131 136 1 0.8
  PULSE_SERVER=$PULSE_SERVER paplay "$ressources/voix.wav" &
  son_pid=$!
  wait "$son_pid" || true
  son_pid=""
  sleep 0.8
  legende "« Stopper l'Enregistrement en Cours » quand vous avez fini" 4 0.5
  cliquer_px 371 136 1 1.2
  legende "L'annonce est rejouée aussitôt ; « Ecouter l'Annonce Enregistrée » la rejoue" 6 6
  legende "« Enregistrer l'Annonce » : donnez-lui un nom" 4 0.5
  local avant
  avant=$(fenetres)
  cliquer_px 371 176 1 1.2
  nouvelle_fenetre "$avant"
  dialogue
  dialogue_nom "Sprint dans 10 secondes"
  dialogue_valider 1.5
  legende "Elle est rangée dans le dossier annonces" 3 2.5
  cliquer_px 555 384 1 1.5
  attendre 779 513
  ouvrir_editeur
  legende "Dans une séance, une ligne « Annonce Vocale » la fait entendre" 5 0.5
  remplir 2 sequence "Ann"
  remplir 2 annonces "Spr"
  legende "Elle est jouée pour l'écouter ; dans la séance, elle viendra à son tour" 5 4
  couper
}

for film in "${choisis[@]}"; do
  n=$((n_film = ${n_film:-0} + 1))
  echo "[$n/${#choisis[@]}] ${fichiers[$film]}: filming"
  preparer_cycliste "$film"
  debut=$(date +%s)
  "film_$film"
  echo "  filmed in $(( $(date +%s) - debut )) s; writing the film"
  monter
done
echo "Done in $(( $(date +%s) - debut_script )) s: ${#choisis[@]} film(s) in $sortie"
