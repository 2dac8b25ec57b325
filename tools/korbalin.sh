#!/usr/bin/env bash
# Korbalin's set-up: installs what the build needs from Debian's packages,
# builds, then starts the program (run) or runs every test headless (test).
#   bash tools/korbalin.sh run      install, build, start Korbalin
#   bash tools/korbalin.sh test     install, build, run the whole test suite
#   bash tools/korbalin.sh build    install and build only
# The test command runs the suite twice: the normal build, then a second build
# with AddressSanitizer and UndefinedBehaviorSanitizer (folder build-asan);
# then it builds the fuzz targets of the file readers with clang (folder
# build-fuzz) and runs each once over its seeds (tools/fuzz.sh graines).
# Environment: BUILD_DIR (default build), ASAN_BUILD_DIR (default build-asan),
# SERVICES_DIR (default: the build folder) where the private services keep
# their runtime folders,
# KORBALIN_SKIP_APT=1 skips apt, KORBALIN_SANITIZE=0 skips the sanitizer run
# and KORBALIN_FUZZ=0 the fuzz targets (for a quicker local run; the
# continuous integration runs them all),
# CMAKE_BUILD_PARALLEL_LEVEL and CTEST_PARALLEL_LEVEL (default: the number of
# processors) how many compilations and tests run at once.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${BUILD_DIR:-$here/build}
asan_build=${ASAN_BUILD_DIR:-$here/build-asan}
services=${SERVICES_DIR:-$build}
mode=${1:-run}

packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-multimedia-dev libqt6svg6-dev libqt6opengl6-dev libgl-dev
  libpulse-dev libsndfile1-dev libelf-dev libasound2-dev libasound2-plugins libglib2.0-dev libgstreamer1.0-dev
  gstreamer1.0-plugins-good gstreamer1.0-plugins-bad gstreamer1.0-plugins-ugly gstreamer1.0-libav gstreamer1.0-x gstreamer1.0-tools
  qt6-qpa-plugins pulseaudio pulseaudio-utils dbus-daemon espeak-ng sox
  xvfb xauth xdotool libxcb1-dev libxss-dev openbox x11-utils poppler-utils fonts-dejavu-core fonts-liberation2 fonts-urw-base35
  imagemagick qt6-translations-l10n
  libssl-dev openssl python3 curl
  clang libclang-rt-14-dev
)

install_packages() {
  [ "${KORBALIN_SKIP_APT:-0}" = 1 ] && return 0
  local missing=()
  for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  local sudo=()
  [ "$(id -u)" -ne 0 ] && sudo=(sudo)
  echo "Installing: ${missing[*]}"
  "${sudo[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq "${missing[@]}"
}

build_all() {
  local dir=${1:-$build}
  shift || true
  cmake -S "$here" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
  cmake --build "$dir" -j"${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"
}

# Runs ctest in a build folder and adds its counts to the totals.
passed_total=0
failed_total=0
run_suite() {
  local label=$1 dir=$2 extra_failed=${3:-0}
  local rc summary failed=0 total=0
  cd "$dir"
  set +e
  ctest --output-on-failure -j"${CTEST_PARALLEL_LEVEL:-$(nproc)}" ${CTEST_ARGS:-} 2>&1 | tee ctest-output.log
  rc=${PIPESTATUS[0]}
  set -e
  summary=$(grep -E '^[0-9]+% tests passed, [0-9]+ tests? failed out of [0-9]+' ctest-output.log | tail -n 1)
  if [ -n "$summary" ]; then
    failed=$(sed -E 's/.* ([0-9]+) tests? failed out of ([0-9]+).*/\1/' <<<"$summary")
    total=$(sed -E 's/.* failed out of ([0-9]+).*/\1/' <<<"$summary")
  elif [ "$rc" -ne 0 ]; then
    failed=1; total=1
  fi
  passed_total=$((passed_total + total - failed))
  failed_total=$((failed_total + failed))
  echo "$label: $((total - failed)) passed, $failed failed"
  cd "$here"
  return "$rc"
}

# The sanitizer run. Undefined behaviour stops the program at once with a
# failure status and its report in the test's output. AddressSanitizer and
# leak reports go to files named after the program and its process, so that
# a report from a program a test starts is not lost; any such file fails the
# run. A test program's own report already fails its test through the exit
# status; a report from another program (Korbalin or Telvane started by a
# test) counts as one more failure.
run_sanitized_suite() {
  local reports="$asan_build/sanitizer-reports"
  rm -rf "$reports"; mkdir -p "$reports"
  local common="halt_on_error=1:print_stacktrace=1:log_path=$reports/report:log_exe_name=1"
  export ASAN_OPTIONS="$common:detect_leaks=1:abort_on_error=0:check_initialization_order=1"
  export LSAN_OPTIONS="suppressions=$here/tools/lsan.supp:print_suppressions=0"
  export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
  local rc=0
  run_suite "AddressSanitizer + UndefinedBehaviorSanitizer" "$asan_build" || rc=$?
  unset ASAN_OPTIONS LSAN_OPTIONS UBSAN_OPTIONS
  local f others=0
  for f in "$reports"/report*; do
    [ -s "$f" ] || continue
    echo "---- sanitizer report $(basename "$f") ----"
    cat "$f"
    case "$(basename "$f")" in
      report.tst_*) ;;
      *) others=$((others + 1)) ;;
    esac
  done
  if [ "$others" -gt 0 ]; then
    failed_total=$((failed_total + others))
    echo "$others sanitizer report(s) from programs started by the tests"
    rc=1
  fi
  return "$rc"
}

# The fuzz targets, built with clang and run once over their seeds: each
# target counts as one test.
run_fuzz_seeds() {
  local dir="${FUZZ_BUILD_DIR:-$here/build-fuzz}" rc=0 passed failed
  local log="$dir/graines.log"
  mkdir -p "$dir"
  set +e
  FUZZ_BUILD_DIR="$dir" bash "$here/tools/fuzz.sh" graines 2>&1 | tee "$log"
  rc=${PIPESTATUS[0]}
  set -e
  passed=$(grep -cE '^fuzz_[a-z0-9_]+: [0-9]+ seeds, passed$' "$log" || true)
  failed=$(grep -cE '^fuzz_[a-z0-9_]+: failed' "$log" || true)
  [ "$rc" -ne 0 ] && [ "$failed" -eq 0 ] && failed=1
  passed_total=$((passed_total + passed))
  failed_total=$((failed_total + failed))
  echo "Fuzz targets over their seeds: $passed passed, $failed failed"
  return "$rc"
}

# Stops a service the test command started, by its PID: resumed first (a test
# may have left it stopped with SIGSTOP), asked to end, killed after 5 s.
stop_pid() {
  local pid=$1
  if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then
    kill -CONT "$pid" 2>/dev/null || true
    kill "$pid" 2>/dev/null || true
    for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill -9 "$pid" 2>/dev/null || true
  fi
}

# A private sound server for the tests: its own runtime folder under the build
# folder, the native protocol on a unix socket only (no network module), one
# null sink. Stopped by its PID when the tests end, passed or failed.
pulse_pid=""
pulse2_pid=""
pulse2_rt=""
stop_pulse() {
  stop_pid "$pulse_pid"
  stop_pid "$pulse2_pid"
  # A test may have killed the second server and started it again.
  if [ -n "$pulse2_rt" ] && [ -s "$pulse2_rt/pulse/pid" ]; then
    stop_pid "$(cat "$pulse2_rt/pulse/pid")"
  fi
}
start_pulse() {
  local rt="$services/test-runtime"
  rm -rf "$rt"; mkdir -p "$rt"; chmod 700 "$rt"
  export XDG_RUNTIME_DIR="$rt"
  export PULSE_RUNTIME_PATH="$rt/pulse"
  export KORBALIN_TEST_SINK=korbalin_test
  local sock="$rt/native"
  HOME="$rt" pulseaudio -n --daemon --use-pid-file=yes --exit-idle-time=-1 --disallow-exit \
    --log-target=file:"$rt/pulseaudio.log" \
    --load="module-native-protocol-unix socket=$sock auth-anonymous=1" \
    --load="module-null-sink sink_name=$KORBALIN_TEST_SINK rate=44100"
  for _ in $(seq 50); do [ -s "$rt/pulse/pid" ] && [ -S "$sock" ] && break; sleep 0.1; done
  pulse_pid=$(cat "$rt/pulse/pid")
  export PULSE_SERVER="unix:$sock"
  export KORBALIN_REQUIRE_SOUND=1
  pactl set-default-sink "$KORBALIN_TEST_SINK"
  echo "Private sound server: PID $pulse_pid at $PULSE_SERVER"
}

# A second private sound server, which the tests may stop (SIGSTOP) and resume
# (SIGCONT) to see the program go on while a server hangs, or kill and start
# again (the script relancer.sh in its runtime folder starts it as it was, on
# the same socket, and prints its new PID; the PID of the one running is in
# its pid file), and whose processor time the benchmarks read (no other test
# uses it). Its own runtime folder, a unix socket only, one null sink; the
# tests that use it hold the CTest resource lock "serveur_son_figeable".
start_pulse_stoppable() {
  local rt="$services/test-runtime-figeable"
  rm -rf "$rt"; mkdir -p "$rt"; chmod 700 "$rt"
  local sock="$rt/native"
  cat >"$rt/relancer.sh" <<EOF
#!/bin/sh
rm -f "$rt/pulse/pid" "$sock"
HOME="$rt" XDG_RUNTIME_DIR="$rt" PULSE_RUNTIME_PATH="$rt/pulse" \\
  pulseaudio -n --daemon --use-pid-file=yes --exit-idle-time=-1 --disallow-exit \\
  --log-target=file:"$rt/pulseaudio.log" \\
  --load="module-native-protocol-unix socket=$sock auth-anonymous=1" \\
  --load="module-null-sink sink_name=korbalin_figeable rate=44100"
for _ in \$(seq 50); do [ -s "$rt/pulse/pid" ] && [ -S "$sock" ] && break; sleep 0.1; done
cat "$rt/pulse/pid"
EOF
  chmod 700 "$rt/relancer.sh"
  sh "$rt/relancer.sh" >/dev/null
  if [ ! -s "$rt/pulse/pid" ]; then
    echo "The second private sound server did not start (see $rt/pulseaudio.log)" >&2
    return 0
  fi
  pulse2_pid=$(cat "$rt/pulse/pid")
  pulse2_rt="$rt"
  export KORBALIN_TEST_SERVEUR_FIGEABLE="unix:$sock"
  export KORBALIN_TEST_SERVEUR_FIGEABLE_PID="$pulse2_pid"
  export KORBALIN_TEST_SERVEUR_FIGEABLE_PIDFILE="$rt/pulse/pid"
  export KORBALIN_TEST_SERVEUR_FIGEABLE_RELANCE="$rt/relancer.sh"
  export KORBALIN_TEST_PUITS_FIGEABLE=korbalin_figeable
  echo "Second private sound server (may be stopped by the tests): PID $pulse2_pid at unix:$sock"
}

# The updater's tests fetch from a private HTTPS server on 127.0.0.1: a
# certificate made here for it (trusted by the tests through their own setting
# only; valid for 127.0.0.1 and for the name localhost, so that a redirection
# to that other name would succeed if it were followed), a folder the tests
# fill, stopped by its PID when the tests end. The same process serves the
# files on other ports too (a client certificate required, an expired
# certificate, a certificate made for other names, plain http), is an HTTP
# proxy and two SOCKS5 proxies on 127.0.0.1 whose tunnels lead to the port of
# other names, and holds a port where no connection ever completes.
https_pid=""
stop_https() {
  stop_pid "$https_pid"
}
start_https() {
  local d="$build/test-https"
  rm -rf "$d"; mkdir -p "$d/racine"; chmod 700 "$d"
  openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 2 \
    -subj "/CN=127.0.0.1" -addext "subjectAltName=IP:127.0.0.1,DNS:localhost" \
    -keyout "$d/cle.pem" -out "$d/certificat.pem" 2>/dev/null
  # A certificate of the same names whose validity ended long ago, issued by
  # an authority made for the run that only the tests trust ("openssl ca"
  # alone takes explicit dates): an expired certificate that would do
  # otherwise.
  local ca="$d/ca-expire"
  mkdir -p "$ca/nouveaux"; : >"$ca/index.txt"; echo 01 >"$ca/serie"
  printf '%s\n' '[ca]' 'default_ca=d' '[d]' "database=$ca/index.txt" "new_certs_dir=$ca/nouveaux" \
    "serial=$ca/serie" 'default_md=sha256' 'policy=p' 'copy_extensions=copy' 'unique_subject=no' \
    '[p]' 'commonName=supplied' >"$ca/ca.cnf"
  openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 2 \
    -subj "/CN=Autorite d'essai de Korbalin" -addext "basicConstraints=critical,CA:TRUE" \
    -addext "keyUsage=critical,keyCertSign,cRLSign" -keyout "$ca/cle-autorite.pem" -out "$d/autorite-expire.pem" 2>/dev/null
  openssl req -new -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -subj "/CN=127.0.0.1" \
    -addext "subjectAltName=IP:127.0.0.1,DNS:localhost" -keyout "$d/cle-expire.pem" -out "$ca/demande.pem" 2>/dev/null
  openssl ca -batch -config "$ca/ca.cnf" -cert "$d/autorite-expire.pem" -keyfile "$ca/cle-autorite.pem" \
    -in "$ca/demande.pem" -startdate 20200101000000Z -enddate 20200102000000Z -notext \
    -out "$d/certificat-expire.pem" 2>/dev/null
  # A certificate made for names that lead nowhere but through the test
  # proxy: another name than the server's when reached as 127.0.0.1.
  openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 2 \
    -subj "/CN=maj.korbalin.essai" -addext "subjectAltName=DNS:maj.korbalin.essai,DNS:*.korbalin.essai" \
    -keyout "$d/cle-nom.pem" -out "$d/certificat-nom.pem" 2>/dev/null
  local py=python3
  [ -x /usr/bin/python3 ] && py=/usr/bin/python3
  "$py" "$here/tools/serveur_maj_essai.py" --racine "$d/racine" --certificat "$d/certificat.pem" \
    --cle "$d/cle.pem" --fichier-port "$d/port" --client \
    --certificat-expire "$d/certificat-expire.pem" --cle-expire "$d/cle-expire.pem" \
    --certificat-nom "$d/certificat-nom.pem" --cle-nom "$d/cle-nom.pem" --clair --proxy >"$d/serveur.log" 2>&1 &
  https_pid=$!
  for _ in $(seq 100); do [ -s "$d/port" ] && break; sleep 0.1; done
  export KORBALIN_REQUIRE_HTTPS=1
  if [ ! -s "$d/port" ]; then
    echo "The private HTTPS server did not start (see $d/serveur.log)" >&2
    return 0
  fi
  export KORBALIN_TEST_HTTPS="127.0.0.1:$(cat "$d/port")"
  export KORBALIN_TEST_HTTPS_RACINE="$d/racine"
  export KORBALIN_TEST_HTTPS_CERTIFICAT="$d/certificat.pem"
  # The ports that require a client certificate (TLS 1.3, TLS 1.2), the one
  # whose certificate has expired (its authority trusted through its own
  # file), the one whose certificate names other names, the one in plain
  # http, the proxies (HTTP, on ::1 too, SOCKS5 without and with an account),
  # and the port where nobody answers.
  [ -s "$d/port.client" ] && export KORBALIN_TEST_HTTPS_CLIENT="127.0.0.1:$(cat "$d/port.client")"
  [ -s "$d/port.client12" ] && export KORBALIN_TEST_HTTPS_CLIENT12="127.0.0.1:$(cat "$d/port.client12")"
  if [ -s "$d/port.nom" ]; then
    export KORBALIN_TEST_HTTPS_NOM="127.0.0.1:$(cat "$d/port.nom")"
    export KORBALIN_TEST_HTTPS_CERTIFICAT_NOM="$d/certificat-nom.pem"
  fi
  [ -s "$d/port.clair" ] && export KORBALIN_TEST_HTTP_CLAIR="127.0.0.1:$(cat "$d/port.clair")"
  [ -s "$d/port.proxy" ] && export KORBALIN_TEST_PROXY="127.0.0.1:$(cat "$d/port.proxy")"
  [ -s "$d/port.proxy6" ] && export KORBALIN_TEST_PROXY6="[::1]:$(cat "$d/port.proxy6")"
  [ -s "$d/port.socks" ] && export KORBALIN_TEST_SOCKS="127.0.0.1:$(cat "$d/port.socks")"
  [ -s "$d/port.socks-compte" ] && export KORBALIN_TEST_SOCKS_COMPTE="127.0.0.1:$(cat "$d/port.socks-compte")"
  [ -s "$d/port.muet" ] && export KORBALIN_TEST_MUET="127.0.0.1:$(cat "$d/port.muet")"
  # Where the machine has IPv6: the same server on ::1 (127.0.0.1 dropping
  # at its port), and ::1 dropping at the ports of the name server, the
  # proxies and the port of nobody (the paths of a name with both kinds of
  # address).
  [ -s "$d/port.nom6" ] && export KORBALIN_TEST_HTTPS_NOM6="[::1]:$(cat "$d/port.nom6")"
  # And the port where ::1 drops and 127.0.0.1 refuses.
  [ -s "$d/port.ferme4" ] && export KORBALIN_TEST_FERME4="127.0.0.1:$(cat "$d/port.ferme4")"
  [ -s "$d/port.trous6" ] && export KORBALIN_TEST_TROUS6=1
  if [ -s "$d/port.expire" ]; then
    export KORBALIN_TEST_HTTPS_EXPIRE="127.0.0.1:$(cat "$d/port.expire")"
    export KORBALIN_TEST_HTTPS_CERTIFICAT_EXPIRE="$d/autorite-expire.pem"
  fi
  echo "Private HTTPS server: PID $https_pid at $KORBALIN_TEST_HTTPS"
}
# A desktop for the tests that need real windows: a private X server (Xvfb,
# on a display number it picks itself, no network) with a window manager
# (openbox), as a rider's desktop has. The tests find it in
# KORBALIN_TEST_BUREAU and skip when it is absent. Both stopped by their PIDs.
# An argument N asks for display :N instead.
xvfb_pid=""
openbox_pid=""
stop_desktop() {
  stop_pid "$openbox_pid"
  stop_pid "$xvfb_pid"
  openbox_pid=""; xvfb_pid=""
}
start_desktop() {
  command -v Xvfb >/dev/null && command -v openbox >/dev/null || {
    echo "No Xvfb or openbox: the desktop tests skip" >&2; return 0; }
  local d="$services/test-bureau"
  rm -rf "$d"; mkdir -p "$d"; chmod 700 "$d"
  Xvfb ${1:+":$1"} -displayfd 3 -screen 0 1366x768x24 -nolisten tcp -noreset 3>"$d/ecran" >"$d/xvfb.log" 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 100); do [ -s "$d/ecran" ] && break; sleep 0.1; done
  if [ ! -s "$d/ecran" ]; then
    echo "The private X server did not start (see $d/xvfb.log)" >&2
    stop_desktop; return 0
  fi
  local ecran=":$(head -n 1 "$d/ecran")"
  # openbox with its own empty configuration folders: the stock settings.
  HOME="$d" XDG_CONFIG_HOME="$d/config" DISPLAY="$ecran" openbox --sm-disable >"$d/openbox.log" 2>&1 &
  openbox_pid=$!
  # Ready once it has claimed the screen (its check window on the root).
  for _ in $(seq 100); do
    DISPLAY="$ecran" xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break
    sleep 0.1
  done
  export KORBALIN_TEST_BUREAU="$ecran"
  echo "Private desktop: Xvfb PID $xvfb_pid and openbox PID $openbox_pid on $ecran"
}
stop_services() {
  stop_pulse
  stop_https
  stop_desktop
}

# Read by another script (tools/videos_aide.sh) for its functions only.
[ "${BASH_SOURCE[0]}" = "$0" ] || return 0

case "$mode" in
  run)
    install_packages
    build_all
    exec "$build/runner/Korbalin"
    ;;
  build)
    install_packages
    build_all
    ;;
  test)
    install_packages
    build_all
    sanitize=${KORBALIN_SANITIZE:-1}
    [ "$sanitize" = 0 ] || build_all "$asan_build" -DKORBALIN_SANITIZE=ON
    trap stop_services EXIT
    # Ended by a signal (Ctrl+C, a CI job cancelled), the services are
    # stopped all the same: the shell leaves through its exit trap.
    trap 'exit 130' INT
    trap 'exit 143' TERM
    trap 'exit 129' HUP
    start_pulse
    start_pulse_stoppable
    start_https
    start_desktop
    export QT_QPA_PLATFORM=offscreen
    rc=0
    run_suite "Normal build" "$build" || rc=$?
    if [ "$sanitize" != 0 ]; then
      run_sanitized_suite || rc=$?
    fi
    if [ "${KORBALIN_FUZZ:-1}" != 0 ]; then
      run_fuzz_seeds || rc=$?
    fi
    echo "$passed_total passed, $failed_total failed"
    exit $rc
    ;;
  *)
    echo "usage: $0 run|test|build" >&2
    exit 2
    ;;
esac
